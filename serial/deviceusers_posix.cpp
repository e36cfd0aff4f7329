#include "serial/deviceusers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool isNumber(const char* name)
{
    return *name && std::all_of(name, name + std::char_traits<char>::length(name),
                                [](char c) { return c >= '0' && c <= '9'; });
}

// Files under /proc report a length of 0, so they are read line by line, not whole.
wxString commandName(const wxString& process)
{
    char name[64] = {};
    if (std::FILE* comm = std::fopen((process + "/comm").fn_str(), "r")) {
        if (!std::fgets(name, sizeof name, comm))
            name[0] = '\0';
        std::fclose(comm);
    }
    return wxString(name, wxConvFile).Trim();
}

template <typename Visit> void forEachEntry(const wxString& folder, Visit visit)
{
    DIR* dir = opendir(folder.fn_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (isNumber(entry->d_name))
            visit(entry->d_name);
    }
    closedir(dir);
}

// Calls visit(pid, process folder, descriptor number, device) for every descriptor of every
// visible process that is open on a character device under /dev.
template <typename Visit> void forEachDeviceDescriptor(Visit visit)
{
    forEachEntry("/proc", [&](const char* pidName) {
        const long pid = std::strtol(pidName, nullptr, 10);
        const wxString process = wxString("/proc/") + pidName;
        forEachEntry(process + "/fd", [&](const char* fdName) {
            // Only descriptors on /dev are looked at: a stat through the link of a file on a
            // hung network mount would block the listing.
            const wxString fd = process + "/fd/" + fdName;
            char target[16] = {};
            if (readlink(fd.fn_str(), target, sizeof target - 1) < 5 || std::strncmp(target, "/dev/", 5) != 0)
                return;
            struct stat info{};
            if (stat(fd.fn_str(), &info) != 0 || !S_ISCHR(info.st_mode))
                return;
            visit(pid, process, std::strtol(fdName, nullptr, 10), info.st_rdev);
        });
    });
}

} // namespace

DeviceUsers::DeviceUsers()
{
    const long self = static_cast<long>(getpid());
    long named = 0;
    wxString program;
    forEachDeviceDescriptor([&](long pid, const wxString& process, long, dev_t device) {
        if (pid == self)
            return;
        if (pid != named) {
            program = commandName(process);
            named = pid;
        }
        m_open.push_back({device, {pid, program}});
    });
}

bool openElsewhere(int fd)
{
    struct stat own{};
    if (fstat(fd, &own) != 0 || !S_ISCHR(own.st_mode))
        return false;
    const long self = static_cast<long>(getpid());
    bool found = false;
    forEachDeviceDescriptor([&](long pid, const wxString&, long number, dev_t device) {
        found = found || (device == own.st_rdev && !(pid == self && number == fd));
    });
    return found;
}

std::vector<DeviceUser> DeviceUsers::of(const wxString& device) const
{
    std::vector<DeviceUser> users;
    struct stat info{};
    if (stat(device.fn_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return users;
    for (const OpenDevice& open : m_open) {
        const bool known = std::any_of(users.begin(), users.end(),
                                       [&](const DeviceUser& u) { return u.pid == open.user.pid; });
        if (open.device == info.st_rdev && !known)
            users.push_back(open.user);
    }
    return users;
}
