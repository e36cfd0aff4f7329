// The library's places for catalogues on Linux, after the program's own: its resources
// folder, its installation prefix's share/locale, LC_PATH, and the prefix the library was
// built for (Debian: /usr/share/locale, where wx3.2-i18n puts wxstd-3.2.mo).
#include "language/checkedcatalogues.h"

#include <wx/stdpaths.h>
#include <wx/utils.h>

wxArrayString libraryCatalogueFolders()
{
    wxArrayString folders;
    folders.Add(wxStandardPaths::Get().GetResourcesDir());
    folders.Add(wxStandardPaths::Get().GetInstallPrefix() + "/share/locale");
    wxString path;
    if (wxGetEnv("LC_PATH", &path))
        folders.Add(path);
    if (!wxGetInstallPrefix().empty())
        folders.Add(wxGetInstallPrefix() + "/share/locale");
    return folders;
}
