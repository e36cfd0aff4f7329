#include "app/settings.h"

#include <wx/app.h>
#include <wx/convauto.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sstream.h>


namespace {

bool oversized(const wxString& settingsPath)
{
    const wxULongLong size = wxFileName::GetSize(settingsPath);
    return size != wxInvalidSize && size > maximumSettingsFileSize;
}

} // namespace

wxFileConfig* openSettingsFile(const wxString& settingsPath)
{
    // Through the console base: wxTheApp is typed as the GUI application in these headers,
    // which the console-only programs do not link.
    const wxAppConsole* app = wxAppConsole::GetInstance();
    const wxString appName = app ? app->GetAppName() : wxString();
    if (oversized(settingsPath)) {
        // Parsing tens of megabytes takes seconds and hundreds of megabytes at every access.
        // A configuration read from a stream has no file to write back to, so the file
        // stays as it is.
        static bool told = false;
        if (!told)
            wxLogWarning(_("The settings file %s is larger than %d KiB: it is not read, and the defaults "
                           "are used."),
                         settingsPath, int(maximumSettingsFileSize / 1024));
        told = true;
        wxStringInputStream nothing(wxEmptyString);
        return new wxFileConfig(nothing, wxConvAuto());
    }
    return new wxFileConfig(appName, wxEmptyString, settingsPath, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto());
}

bool settingsFileWritable(const wxString& settingsPath)
{
    if (oversized(settingsPath))
        return false;
    // The library writes a temporary file beside the settings and renames it over them: a
    // read-only file would be replaced all the same as long as its folder is writable.
    if (wxFileName::Exists(settingsPath))
        return wxFileName::IsFileWritable(settingsPath);
    return wxFileName::IsDirWritable(wxFileName(settingsPath).GetPath());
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
