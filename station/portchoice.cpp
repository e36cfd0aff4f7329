/*
 * Turns a port choice into text, a nonzero number winning over the path.
 */
#include "station/portchoice.h"

wxString PortChoice::device(const PortNames& names) const
{
    return number != 0 ? names.devicePath(number) : path;
}

wxString PortChoice::name() const
{
    return number != 0 ? wxString::Format("COM%d", number) : path;
}
