#pragma once
// Text from outside on a terminal: a card's values and answers, a firmware file's
// description, another process's name may hold any character, and an escape sequence
// printed raw would retitle, clear or reprogram the user's terminal.

#include <wx/string.h>

#include <string>

// The text with each control character (C0, DEL and C1) written as \xNN.
wxString visibleText(const wxString& text);
// Bytes that need not be text (what a port answered): printable ASCII as it is, every
// other byte as \xNN.
wxString visibleBytes(const std::string& bytes);
