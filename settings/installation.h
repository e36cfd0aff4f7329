#pragma once
// Where the program finds its files: made once at start from the program's own path and
// handed to everything that needs a path, which computes none of its own.
//
// A program in a folder its user can write (the build, an unpacked portable folder) keeps
// everything beside the executable: the settings file, the ports/ folder, the catalogues
// in locales/ and the guide in guide/. A program in a folder its user cannot write (a
// system package, Program Files) is installed: its settings file and ports/ folder live in
// the user's configuration folder under the application's name ($XDG_CONFIG_HOME or
// ~/.config on Linux, %APPDATA% on Windows), since settings beside it could never be
// saved. Catalogues and guide stay beside it when it has them there; otherwise they are the
// prefix's (<program folder>/../share/locale, share/doc/<name>), as a package places them.
//
// The application name names the settings file (<name>.ini) and the catalogue (<name>.mo),
// so a renamed copy keeps its own.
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
    // Settings and ports in the user's configuration folder (see above).
    bool installed = false;

    PortNames portNames() const { return PortNames(portsFolder); }
};

// The installation of a program in the given folder, everything beside it.
Installation installationIn(const wxString& programFolder, const wxString& appName);

// The installation of a program in a folder its user cannot write, whose settings belong in
// <user configuration folder>/<application name>.
Installation installedIn(const wxString& programFolder, const wxString& appName, const wxString& userConfigFolder);

// The installation of the running program, from its first command-line argument: beside
// it when this user may write its folder, installed otherwise, and installed as well when a
// package laid it out (no locales/ beside it, <prefix>/share/doc/<name> there). A shell
// that finds the program through PATH hands over the bare name, which tells nothing about
// the folder: then the executable's real path (/proc/self/exe on Linux) gives it. The
// application name is the caller's: the window's is the name it was started under.
Installation installationOfStart(const wxString& firstArgument, const wxString& appName);

// The folder of the program: the first command-line argument made absolute ("." and
// ".." resolved, "~" expanded, completed against the working directory), without a
// trailing separator. An empty argument gives the working directory.
wxString programFolderFromArgument(const wxString& firstArgument);
