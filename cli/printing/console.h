#pragma once
// The command line's text on standard output and standard error. A pipe or a file gets
// UTF-8; a terminal gets the text in the form it shows, which on Windows is not UTF-8
// bytes: its console takes wide characters and shows bytes in an old code page.

#include <wx/string.h>

#include <cstdio>

// Writes the text to stdout or stderr and flushes it; false when it could not be written
// (a pipe whose reader has gone, a full disk).
bool writeText(std::FILE* stream, const wxString& text);

// Whether standard output is a terminal that takes the cursor controls of the progress
// display. On Windows that is a console that switched on their processing, which
// consoles older than Windows 10 cannot, and that then moves its cursor for them.
bool outputIsTerminal();
// Whether standard output is a terminal at all, with or without the cursor controls: one
// where a carriage return alone goes back to the start of the line.
bool outputIsConsole();
// The width of that terminal in columns, 0 when it cannot be told (not a terminal).
int outputColumns();
