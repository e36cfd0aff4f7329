#pragma once
// Whether a device can be opened as a port now, and if not, the facts a technician needs
// to fix it: who holds it, which group grants access, where a link points.

#include "serial/deviceusers.h"

#include <wx/string.h>

#include <vector>

enum class PortState
{
    usable,           // exists, and this program could open it exclusively now
    missing,          // no such file (a ports/ link that points nowhere included)
    noHardware,       // a device node with no UART or adapter behind it
    busy,             // held by another process
    permissionDenied, // this user may not open it
    notATerminal,     // exists but is no serial device
    ownTerminal,      // the controlling terminal of this program
    failed,           // any other refusal; see error
};

struct PortStatus
{
    wxString device;                  // the path the port maps to
    wxString linkTarget;              // where device points when it is a symbolic link
    PortState state = PortState::failed;
    int error = 0;                    // the system's code for the refused open (errno)
    wxString errorText;               // ... in the system's words
    wxString description;             // the system's name for the device, where it gives one
    bool holdersVisible = true;       // whether the system can name other holders at all
    std::vector<DeviceUser> users;    // other processes with the device open, as far as visible
    wxString group;                   // permission denied: the group owning the device
    bool groupMayReadWrite = false;   // ... and whether joining it would grant access
    bool memberSinceLogin = false;    // the user is in that group, but not in this session yet
};

// Opens the device the way a port does and closes it again at once.
// How a port's device is shown beside its COM name in the port dialog: the system's name for
// it where it gives one (Windows: the Device Manager's, "USB Serial Port (COM5)"), else the
// device's path. Nothing is opened.
wxString deviceLabel(const wxString& device);

PortStatus probeDevice(const wxString& device, const DeviceUsers& users);
