#include "settings/settingsfile.h"

#include "settings/settingsfaults.h"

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

// An installed program's settings live in a folder of their own that its first start has
// to make; the library writes the file but never its folder.
void makeFolderOf(const wxString& settingsPath)
{
    const wxString folder = wxFileName(settingsPath).GetPath();
    if (!folder.empty() && !wxDirExists(folder))
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}

} // namespace

wxFileConfig* openSettingsFile(const wxString& settingsPath)
{
    // The file is named after the application (<name>.ini), which also names the
    // system-wide file the library consults beside it.
    const wxString appName = wxFileName(settingsPath).GetName();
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
    makeFolderOf(settingsPath);
    const SettingsFaultReport faults(settingsPath);
    return new wxFileConfig(appName, wxEmptyString, settingsPath, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE, wxConvAuto());
}

bool settingsFileWritable(const wxString& settingsPath)
{
    if (oversized(settingsPath))
        return false;
    makeFolderOf(settingsPath);
    // The library writes a temporary file beside the settings and renames it over them: a
    // read-only file would be replaced all the same as long as its folder is writable.
    if (wxFileName::Exists(settingsPath))
        return wxFileName::IsFileWritable(settingsPath);
    return wxFileName::IsDirWritable(wxFileName(settingsPath).GetPath());
}

wxString settingsFilePath(const wxString& settingsPath, const wxString& value)
{
    wxFileName name(value);
    if (value.empty() || name.IsAbsolute())
        return value;
    name.MakeAbsolute(wxFileName(settingsPath).GetPath());
    return name.GetFullPath();
}
