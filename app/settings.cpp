#include "app/settings.h"

#include <wx/app.h>
#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

wxFileConfig* openSettingsFile(const wxString& settingsPath)
{
    // Through the console base: wxTheApp is typed as the GUI application in these headers,
    // which the console-only programs do not link.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    const wxString appName = app ? app->GetAppName() : wxString();
    return new wxFileConfig(appName, wxEmptyString, settingsPath, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto());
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

wxString settingsPathFor(const wxString& programFolder, const wxString& appName)
{
    return programFolder + wxFileName::GetPathSeparator() + appName + ".ini";
}
