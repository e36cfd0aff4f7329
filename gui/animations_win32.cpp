#include "gui/animations.h"

void showStateChangesAtOnce()
{
    // The native controls draw their new state in the first paint after the change.
}
