/*
 * Reduces the spellings of a COM port to one form and looks that up among the system's device
 * names, without opening the port.
 */
#include "serial/devicefiles.h"

#include <windows.h>

namespace {

// "COM7" from "\\.\COM7", "COM7" or "com7"; empty for anything else.
wxString comName(const wxString& device)
{
    wxString name = device.Upper();
    // The rest is written only on a match, so a plain COM7 stays whole.
    name.StartsWith("\\\\.\\", &name);
    unsigned long number = 0;
    if (!name.StartsWith("COM") || !name.Mid(3).ToULong(&number) || number == 0)
        return wxString();
    // Rebuilding from the number turns COM07 into COM7.
    return wxString::Format("COM%lu", number);
}

} // namespace

bool deviceEntryExists(const wxString& device)
{
    const wxString name = comName(device);
    wchar_t target[512];
    return !name.empty() && QueryDosDeviceW(name.wc_str(), target, 512) != 0;
}

std::vector<wxString> stableNames(const wxString&, const wxString&)
{
    return {};
}

wxString resolvedDevicePath(const wxString& device)
{
    const wxString name = comName(device);
    return name.empty() ? wxString() : "\\\\.\\" + name;
}
