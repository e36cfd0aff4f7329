/*
 * Answers questions about device names through the file system alone, without opening the device.
 * Two names count as the same device when realpath gives both the same path, which is how
 * stableNames picks its links.
 */
#include "serial/devicefiles.h"

#include <wx/dir.h>

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

bool deviceEntryExists(const wxString& device)
{
    struct stat info{};
    // lstat does not follow a link, so one whose target is gone still counts.
    return lstat(device.fn_str(), &info) == 0;
}

std::vector<wxString> stableNames(const wxString& device, const wxString& serialFolder)
{
    std::vector<wxString> names;
    const wxString target = resolvedDevicePath(device);
    // Dangling links also resolve to an empty string, so an empty target would match them all.
    if (target.empty())
        return names;
    for (const char* kind : {"by-path", "by-id"}) {
        const wxString folder = serialFolder + "/" + kind;
        wxDir listing;
        if (!wxDir::Exists(folder) || !listing.Open(folder))
            continue;
        std::vector<wxString> found;
        wxString entry;
        for (bool more = listing.GetFirst(&entry); more; more = listing.GetNext(&entry)) {
            if (resolvedDevicePath(folder + "/" + entry) == target)
                found.push_back(folder + "/" + entry);
        }
        std::sort(found.begin(), found.end());
        names.insert(names.end(), found.begin(), found.end());
    }
    return names;
}

wxString resolvedDevicePath(const wxString& device)
{
    char* real = realpath(device.fn_str(), nullptr);
    const wxString resolved = real ? wxString(real) : wxString();
    free(real);
    return resolved;
}
