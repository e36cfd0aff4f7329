#pragma once

#include <wx/string.h>

struct Command;

wxString generalHelp();
wxString commandHelp(const Command& command);
// One line that points to --help, for the end of a usage error.
wxString helpHint();
