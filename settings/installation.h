#pragma once
// Where the program finds its files: made once at start from the program's own path and
// handed to everything that needs a path, which computes none of its own.
//
// The settings file, the catalogues and the ports/ folder lie beside the executable. The
// application name names the settings file (<name>.ini) and the catalogue (<name>.mo), so a
// renamed copy keeps its own.
#include "serial/portnames.h"

#include <wx/string.h>

struct Installation
{
    wxString programFolder;
    wxString appName;
    wxString settingsPath;    // <program folder>/<application name>.ini
    wxString catalogueFolder; // <program folder>/locales
    wxString portsFolder;     // <program folder>/ports
    wxString guideFolder;     // <program folder>/guide: the user guide, one HTML page per language

    PortNames portNames() const { return PortNames(portsFolder); }
};

// The installation of a program in the given folder.
Installation installationIn(const wxString& programFolder, const wxString& appName);

// The installation of the running program, from its first command-line argument. A shell
// that finds the program through PATH hands over the bare name, which tells nothing about
// the folder: then the executable's real path (/proc/self/exe on Linux) gives it. The
// application name is the caller's: the window's is the name it was started under.
Installation installationOfStart(const wxString& firstArgument, const wxString& appName);

// The folder of the program: the first command-line argument made absolute ("." and
// ".." resolved, "~" expanded, completed against the working directory), without a
// trailing separator. An empty argument gives the working directory.
wxString programFolderFromArgument(const wxString& firstArgument);
