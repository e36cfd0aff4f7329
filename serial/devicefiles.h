#pragma once
// Facts about a device name that the command line needs without opening the device.

#include <wx/string.h>

// Whether the name leads anywhere: a device node or a ports/ entry (a link that points
// nowhere included); on Windows a COM port the system knows.
bool deviceEntryExists(const wxString& device);

// The name with links resolved, so that two names of one device compare equal; empty when
// it leads nowhere.
wxString resolvedDevicePath(const wxString& device);
