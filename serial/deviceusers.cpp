/*
 * Takes a snapshot of which other processes hold character devices under /dev open. The
 * constructor walks the numbered folders of /proc, then the fd folder of each process, and stores
 * one entry per matching descriptor. Lookups search only that table, by device number, so they
 * miss whatever was opened or closed since.
 */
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
    // all_of is true for an empty range, so an empty name is ruled out first.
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
    // A process may end or deny access during the walk; its folder then counts as empty.
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (isNumber(entry->d_name))
            visit(entry->d_name);
    }
    closedir(dir);
}

} // namespace

DeviceUsers::DeviceUsers()
{
    const long self = static_cast<long>(getpid());
    forEachEntry("/proc", [this, self](const char* pidName) {
        const long pid = std::strtol(pidName, nullptr, 10);
        if (pid == self)
            return;
        const wxString process = wxString("/proc/") + pidName;
        wxString program;
        forEachEntry(process + "/fd", [&](const char* fdName) {
            // Only descriptors on /dev are looked at: a stat through the link of a file on a
            // hung network mount would block the listing.
            const wxString fd = process + "/fd/" + fdName;
            char target[16] = {};
            // readlink adds no terminator: the last byte of the zeroed buffer serves as one, and a
            // target cut at 15 bytes still shows its prefix.
            if (readlink(fd.fn_str(), target, sizeof target - 1) < 5 || std::strncmp(target, "/dev/", 5) != 0)
                return;
            struct stat info{};
            if (stat(fd.fn_str(), &info) != 0 || !S_ISCHR(info.st_mode))
                return;
            if (program.empty())
                program = commandName(process);
            m_open.push_back({info.st_rdev, {pid, program}});
        });
    });
}

std::vector<DeviceUser> DeviceUsers::of(const wxString& device) const
{
    std::vector<DeviceUser> users;
    struct stat info{};
    if (stat(device.fn_str(), &info) != 0 || !S_ISCHR(info.st_mode))
        return users;
    for (const OpenDevice& open : m_open) {
        // A process holding the device on descriptors 3 and 5 has two entries; the second is
        // skipped by its pid.
        const bool known = std::any_of(users.begin(), users.end(),
                                       [&](const DeviceUser& u) { return u.pid == open.user.pid; });
        if (open.device == info.st_rdev && !known)
            users.push_back(open.user);
    }
    return users;
}
