#include "cli/interrupt.h"

#include <windows.h>

namespace {

// Windows runs the handler on a thread of its own. The first Ctrl-C (or Ctrl-Break, or the
// console closing) is handled; a second one goes to the default handler, which ends the
// program at once.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    static LONG seen = 0;
    if (InterlockedExchange(&seen, 1) != 0)
        return FALSE;
    noteInterrupt(event == CTRL_C_EVENT ? InterruptCause::interrupt : InterruptCause::terminate);
    return TRUE;
}

} // namespace

void installInterruptHandlers()
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}
