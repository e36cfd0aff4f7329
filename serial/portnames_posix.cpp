#include "serial/portnames.h"

#include <sys/stat.h>

namespace {

wxString defaultDevice(uint8_t port)
{
    if (port <= 4)
        return wxString::Format("/dev/ttyS%d", port - 1);
    if (port <= 12)
        return wxString::Format("/dev/ttyUSB%d", port - 5);
    if (port <= 16)
        return wxString::Format("/dev/ttyACM%d", port - 13);
    return wxString::Format("/dev/ttyS%d", port - 13);
}

} // namespace

wxString PortNames::devicePath(uint8_t port) const
{
    if (port == 0)
        return wxString();
    if (!m_folder.empty()) {
        const wxString entry = wxString::Format("%s/com%d", m_folder, port);
        struct stat info{};
        if (lstat(entry.fn_str(), &info) == 0)
            return entry;
    }
    return defaultDevice(port);
}
