#pragma once
// A port as a run or a station names it: a COM number or a device path.

#include "serial/portnames.h"

#include <wx/string.h>

#include <cstdint>

// One port: a COM number (also written COMn) or a device path.
struct PortChoice
{
    uint8_t number = 0;
    wxString path;

    bool given() const { return number != 0 || !path.empty(); }
    wxString device(const PortNames& names) const;
    // "COM5", or the path when one was given.
    wxString name() const;
};
