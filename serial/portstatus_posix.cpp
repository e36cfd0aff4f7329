/*
 * Probes a device by opening it the way a port does, then turns a refusal into a state and facts
 * for the user. probeDevice resolves a link, opens and closes the device, maps errno through
 * stateFor and asks who else uses it. Only permissionDenied goes on to explainPermission, which
 * compares the device's group with those of the session and of the group database.
 */
#include "serial/portstatus.h"

#include "serial/exclusiveopen_posix.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

PortState stateFor(int error)
{
    switch (error) {
    case ENOENT: return PortState::missing;
    case EIO:
    case ENXIO:
    case ENODEV: return PortState::noHardware;
    case EBUSY: return PortState::busy;
    case EACCES:
    case EPERM: return PortState::permissionDenied;
    case ENOTTY: return PortState::notATerminal;
    case kOwnTerminalError: return PortState::ownTerminal;
    default: return PortState::failed;
    }
}

bool inSession(gid_t group)
{
    // The effective group is tested by itself because getgroups need not list it.
    if (getegid() == group)
        return true;
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    if (count > 0 && getgroups(count, groups.data()) < 0)
        return false;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool inGroupDatabase(gid_t group)
{
    const passwd* user = getpwuid(geteuid());
    if (!user)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // With too little room getgrouplist answers -1 and puts the needed number in count: 80 groups
    // fail at 64, and the second call has room for 80.
    if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(static_cast<size_t>(count));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

void explainPermission(PortStatus& status)
{
    // stat follows a symbolic link, so group and mode are those of the device, not of the link.
    struct stat info{};
    if (stat(status.device.fn_str(), &info) != 0)
        return;
    if (const group* owner = getgrgid(info.st_gid))
        status.group = wxString(owner->gr_name, wxConvFile);
    // Both bits are needed: mode 0660 gives true, 0640 false.
    status.groupMayReadWrite = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    status.memberSinceLogin = !inSession(info.st_gid) && inGroupDatabase(info.st_gid);
}

} // namespace

wxString deviceLabel(const wxString& device)
{
    return device;
}

PortStatus probeDevice(const wxString& device, const DeviceUsers& users)
{
    PortStatus status;
    status.device = device;
    char target[4096];
    // readlink writes no terminating zero, hence the explicit length below; for a path that is no
    // link it fails and linkTarget stays empty.
    const ssize_t length = readlink(device.fn_str(), target, sizeof target - 1);
    if (length > 0)
        status.linkTarget = wxString(target, wxConvFile, static_cast<size_t>(length));

    const int fd = openExclusive(device);
    if (fd >= 0) {
        closeExclusive(fd);
        status.state = PortState::usable;
    } else {
        // Saved before anything else, as later calls may change errno.
        status.error = errno;
        status.errorText = wxString(std::strerror(status.error));
        status.state = stateFor(status.error);
    }
    status.users = users.of(device);
    if (status.state == PortState::permissionDenied)
        explainPermission(status);
    return status;
}
