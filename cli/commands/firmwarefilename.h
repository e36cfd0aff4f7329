#pragma once
// A firmware file that is not there, or is no file, said by what the path is.

#include <wx/string.h>

// "<path>: no such file", or that the path is a folder or not a regular file.
wxString notAFileMessage(const wxString& path);
