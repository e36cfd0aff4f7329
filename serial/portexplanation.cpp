#include "serial/portexplanation.h"

#include "serial/portnames.h"
#include "serial/portstatus.h"

#include <wx/intl.h>

namespace {

wxString processList(const std::vector<DeviceUser>& users)
{
    wxString text;
    for (const DeviceUser& user : users) {
        if (!text.empty())
            text << ", ";
        text << wxString::Format(_("%s (process %ld)"), user.program, user.pid);
    }
    return text;
}

wxString permissionAdvice(const PortStatus& status)
{
    if (status.group.empty() || !status.groupMayReadWrite)
        return wxString::Format(_("permission denied: ask the administrator for read and write "
                                  "access to %s"),
                                status.device);
    if (status.memberSinceLogin)
        return wxString::Format(_("permission denied: you are in the group \"%s\" now, but this "
                                  "session started before; log out and in again"),
                                status.group);
    return wxString::Format(_("permission denied: join the group \"%s\" (sudo usermod -aG %s "
                              "$USER), then log out and in again"),
                            status.group, status.group);
}

} // namespace

wxString portExplanation(const PortStatus& status)
{
    switch (status.state) {
    case PortState::usable:
        return _("can be opened");
    case PortState::missing:
        if (!status.linkTarget.empty())
            return wxString::Format(_("no such device: the link points to %s, which does not exist"),
                                    status.linkTarget);
        return _("no such device");
    case PortState::noHardware:
        return _("no such device: the device node exists, but no adapter or UART answers behind it");
    case PortState::busy:
        if (!status.holdersVisible)
            return _("in use by another program");
        if (status.users.empty())
            return _("held by another process, which this user cannot see (root can)");
        return wxString::Format(_("held by another process: %s"), processList(status.users));
    case PortState::permissionDenied:
        return permissionAdvice(status);
    case PortState::notATerminal:
        return _("not a serial port");
    case PortState::ownTerminal:
        return _("it is this program's own terminal");
    case PortState::failed:
        break;
    }
    return wxString::Format(_("cannot be opened: %s"), status.errorText);
}

bool isIdleDefaultNode(const PortStatus& status, const PortNames& names)
{
    const bool fromPortsFolder = !names.folder().empty() && status.device.StartsWith(names.folder() + "/");
    return status.state == PortState::noHardware && !fromPortsFolder;
}
