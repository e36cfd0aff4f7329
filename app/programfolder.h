#pragma once
// Where the program lies: the settings file, locales/ and ports/ are kept beside it.
#include <wx/string.h>

// The folder of the program, from its first command-line argument. A shell that finds the
// program through PATH hands over the bare name, which tells nothing about the folder: then
// the executable's real path (/proc/self/exe on Linux) gives it. The application name stays
// the first argument's, so a renamed copy still keeps its own settings file and catalogue.
wxString programFolderOfStart(const wxString& firstArgument);
