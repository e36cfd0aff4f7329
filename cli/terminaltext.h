#pragma once
// Card values on a terminal: a workshop field may hold any byte, and an escape sequence
// printed raw would retitle, clear or reprogram the user's terminal.

#include <wx/string.h>

// The text with each control character (C0, DEL and C1) written as \xNN.
wxString visibleText(const wxString& text);
