#pragma once
// Which processes have a device open, from their descriptors under /proc. The table is
// read once when the object is made, so a listing of many ports costs one pass. Processes
// of other users are visible only to root; the list can therefore be incomplete.

#include <wx/string.h>

#include <sys/types.h>
#include <vector>

struct DeviceUser
{
    long pid;
    wxString program; // the process's command name
};

class DeviceUsers
{
public:
    DeviceUsers();

    // The processes other than this one that have the device open.
    std::vector<DeviceUser> of(const wxString& device) const;

private:
    struct OpenDevice
    {
        dev_t device;
        DeviceUser user;
    };
    std::vector<OpenDevice> m_open;
};

// Whether the device of the descriptor is open anywhere else: in another process, or
// through another descriptor of this one. As far as visible (see above).
bool openElsewhere(int fd);
