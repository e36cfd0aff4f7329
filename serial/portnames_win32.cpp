#include "serial/portnames.h"

// Windows names every COM port by its number; the \\.\ prefix is what makes COM10 and up
// reachable, and it does no harm below.
wxString PortNames::devicePath(uint8_t port) const
{
    if (port == 0)
        return wxString();
    return wxString::Format("\\\\.\\COM%d", int(port));
}
