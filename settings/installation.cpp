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

Installation installedIn(const wxString& programFolder, const wxString& appName, const wxString& userConfigFolder)
{
    const wxString separator = wxFileName::GetPathSeparator();
    Installation installation = installationIn(programFolder, appName);
    installation.installed = true;
    const wxString userFolder = userConfigFolder + separator + appName;
    installation.settingsPath = userFolder + separator + appName + ".ini";
    installation.portsFolder = userFolder + separator + "ports";
    wxFileName prefix = wxFileName::DirName(programFolder);
    prefix.RemoveLastDir();
    const wxString shared = prefix.GetPath() + separator + "share" + separator;
    if (!wxDirExists(installation.catalogueFolder))
        installation.catalogueFolder = shared + "locale";
    if (!wxDirExists(installation.guideFolder))
        installation.guideFolder = shared + "doc" + separator + appName;
    return installation;
}

Installation installationOfStart(const wxString& firstArgument, const wxString& appName)
{
    const bool namesAFolder = !wxFileName(firstArgument).GetPath(wxPATH_GET_VOLUME).empty();
    const wxString start = namesAFolder ? firstArgument : wxStandardPaths::Get().GetExecutablePath();
    const Installation beside = installationIn(programFolderFromArgument(start), appName);
    // The folder decides, not the file: the library replaces even a read-only settings file
    // through a temporary file beside it. A program laid out by a package (no catalogues
    // beside it, its documents in the prefix) is installed for every user: root could write
    // /usr/bin, but settings there would be nobody's.
    const wxString packaged = wxFileName(beside.programFolder).GetPath() + wxFileName::GetPathSeparator() + "share"
                              + wxFileName::GetPathSeparator() + "doc" + wxFileName::GetPathSeparator() + appName;
    const bool byPackage = !wxDirExists(beside.catalogueFolder) && wxDirExists(packaged);
    if (!byPackage && wxFileName::IsDirWritable(beside.programFolder))
        return beside;
    wxStandardPaths& paths = wxStandardPaths::Get();
    // ~/.config rather than the home folder itself on Linux; Windows' %APPDATA% either way.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return installedIn(beside.programFolder, appName, paths.GetUserConfigDir());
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
