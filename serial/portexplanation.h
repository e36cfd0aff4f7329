#pragma once
// Why a port can or cannot be opened, in the words both programs use: "varnocfg-cli ports"
// prints them in its State column, the window below its port error and under the port
// dialog's list. Translated when called.

#include <wx/string.h>

class PortNames;
struct PortStatus;

wxString portExplanation(const PortStatus& status);

// A device node of the default port table with no UART or adapter behind it. A machine has
// dozens (ttyS4 and up), so lists of ports leave them out; a ports/comN entry the
// technician made is never one of them.
bool isIdleDefaultNode(const PortStatus& status, const PortNames& names);
