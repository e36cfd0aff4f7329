#include "cli/commands.h"

#include <wx/intl.h>

const std::vector<Command>& commands()
{
    static const std::vector<Command> all = {
        {"ports", "[--all]", wxTRANSLATE("the serial ports, their devices, and whether each can be opened"),
         wxTRANSLATE("Lists COM1 to COM254 where the port maps to a device, with the device and\n"
                     "whether this program can open it now; for a port that cannot be opened it\n"
                     "says why: held by another process (and which one, where this user can see\n"
                     "it), permission denied (and the group to join), or no such device.\n"
                     "Device nodes of the default table with no hardware behind them are left\n"
                     "out unless --all is given. With --port, reports that one port only and\n"
                     "ends with the port error code when it cannot be opened.\n"),
         runPorts},
    };
    return all;
}

const Command* findCommand(const wxString& name)
{
    for (const Command& command : commands()) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}
