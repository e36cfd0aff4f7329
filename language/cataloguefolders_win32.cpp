// The library's place for catalogues on Windows, after the program's own: the folder of the
// executable.
#include "language/checkedcatalogues.h"

#include <wx/stdpaths.h>

wxArrayString libraryCatalogueFolders()
{
    wxArrayString folders;
    folders.Add(wxStandardPaths::Get().GetResourcesDir());
    return folders;
}
