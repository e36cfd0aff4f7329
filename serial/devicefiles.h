#pragma once
// Facts about a device name that the command line needs without opening the device.

#include <wx/string.h>

#include <vector>

// Whether the name leads anywhere: a device node or a ports/ entry (a link that points
// nowhere included); on Windows a COM port the system knows.
bool deviceEntryExists(const wxString& device);

// The names that reach the same device whatever the order of plugging: on Linux the links in
// <serialFolder>/by-path (the USB socket it is plugged into) and <serialFolder>/by-id (the
// adapter's own identity) that lead to it, by-path first, each sorted; none on Windows, whose
// COM numbers stay with their adapter. serialFolder is /dev/serial but for tests.
std::vector<wxString> stableNames(const wxString& device, const wxString& serialFolder = "/dev/serial");

// The name with links resolved, so that two names of one device compare equal; empty when
// it leads nowhere.
wxString resolvedDevicePath(const wxString& device);
