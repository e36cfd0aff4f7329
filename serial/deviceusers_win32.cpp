#include "serial/deviceusers.h"

// Windows tells an ordinary program nothing about who holds a COM port; the refused open
// (access denied) is all there is.
DeviceUsers::DeviceUsers() = default;

std::vector<DeviceUser> DeviceUsers::of(const wxString&) const
{
    return {};
}
