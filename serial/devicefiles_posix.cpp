#include "serial/devicefiles.h"

#include <cstdlib>
#include <sys/stat.h>

bool deviceEntryExists(const wxString& device)
{
    struct stat info{};
    return lstat(device.fn_str(), &info) == 0;
}

wxString resolvedDevicePath(const wxString& device)
{
    char* real = realpath(device.fn_str(), nullptr);
    const wxString resolved = real ? wxString(real) : wxString();
    free(real);
    return resolved;
}
