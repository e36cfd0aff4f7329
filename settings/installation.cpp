#include "settings/installation.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

Installation installationIn(const wxString& programFolder, const wxString& appName)
{
    const wxString separator = wxFileName::GetPathSeparator();
    Installation installation;
    installation.programFolder = programFolder;
    installation.appName = appName;
    installation.settingsPath = programFolder + separator + appName + ".ini";
    installation.catalogueFolder = programFolder + separator + "locales";
    installation.portsFolder = programFolder + separator + "ports";
    installation.guideFolder = programFolder + separator + "guide";
    return installation;
}

Installation installationOfStart(const wxString& firstArgument, const wxString& appName)
{
    const bool namesAFolder = !wxFileName(firstArgument).GetPath(wxPATH_GET_VOLUME).empty();
    const wxString start = namesAFolder ? firstArgument : wxStandardPaths::Get().GetExecutablePath();
    return installationIn(programFolderFromArgument(start), appName);
}

wxString programFolderFromArgument(const wxString& firstArgument)
{
    wxFileName name(firstArgument);
    name.MakeAbsolute();
    wxString folder = name.GetPath(wxPATH_GET_VOLUME);
    if (folder.empty())
        folder = wxFileName::GetCwd();
    return folder;
}
