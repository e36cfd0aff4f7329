#pragma once
// Why a port can or cannot be opened, in the words of "varnocfg-cli ports".

#include <wx/string.h>

struct PortStatus;

wxString portExplanation(const PortStatus& status);
