/*
 * Settles the program's folder by choosing which path, the first argument or the executable's own,
 * goes to programFolderFromArgument.
 */
#include "app/programfolder.h"

#include "app/settings.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString programFolderOfStart(const wxString& firstArgument)
{
    // An empty argument has no folder part either, so it also falls through to the executable's
    // path.
    if (!wxFileName(firstArgument).GetPath(wxPATH_GET_VOLUME).empty())
        return programFolderFromArgument(firstArgument);
    return programFolderFromArgument(wxStandardPaths::Get().GetExecutablePath());
}
