#pragma once
// update --all: the ports of the scan where a device is but no bootloader answered, each
// with why, so that a line sees a card that did not come up, or an adapter that another
// program holds, beside the cards that were updated. A port without a device leads to no
// card and goes unmentioned.

#include "firmware/updatesequence.h"
#include "serial/portnames.h"

#include <wx/string.h>

#include <vector>

struct PortNote
{
    uint8_t number = 0;
    wxString port;   // "COM6"
    wxString device; // the device it maps to
    wxString reason; // "no card answered", "something answered that is not a card (12 bytes)", ...
};

// The notes for the ports the scan passed over, in port order. A port that did not open is
// looked at again to tell why (who holds it); one that has no device is left out.
std::vector<PortNote> unansweredPorts(const std::vector<PortWithoutBootloader>& ports, const PortNames& names);
