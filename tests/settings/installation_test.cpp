#include "settings/installation.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <unistd.h>

namespace {

struct CwdGuard
{
    wxString saved = wxFileName::GetCwd();
    ~CwdGuard() { wxFileName::SetCwd(saved); }
};

wxString executableFolder()
{
    char target[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
    return length > 0 ? wxFileName(wxString(target, static_cast<size_t>(length))).GetPath() : wxString();
}

}  // namespace

// A shell that starts the program through PATH passes the bare name: the working folder
// is then anything at all, and the program lies where the executable does.
TEST(InstallationOfStart, ABareNameMeansTheFolderOfTheRunningExecutable)
{
    TempDir dir;
    wxFileName::Mkdir(dir.file("bin"));
    const wxString saved = wxFileName::GetCwd();
    wxFileName::SetCwd(dir.path());

    const struct
    {
        const char* firstArgument;
        wxString folder;
    } cases[] = {
        {"varnocfg", executableFolder()},
        {"", executableFolder()},
        {"./varnocfg", dir.path()},
        {"bin/varnocfg", dir.file("bin")},
        {"/opt/tester/varnocfg", "/opt/tester"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installationOfStart(c.firstArgument, "varnocfg").programFolder, c.folder) << c.firstArgument;
    wxFileName::SetCwd(saved);
}

TEST(ProgramFolder, ResolvesRelativeStartPathsAgainstTheWorkingDirectory)
{
    TempDir dir;
    wxFileName::Mkdir(dir.file("bin/sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    CwdGuard cwd;
    wxFileName::SetCwd(dir.file("bin/sub"));

    EXPECT_EQ(programFolderFromArgument("../varnocfg"), dir.file("bin"));
    EXPECT_EQ(programFolderFromArgument("./varnocfg"), dir.file("bin/sub"));
    EXPECT_EQ(programFolderFromArgument("varnocfg"), dir.file("bin/sub"));
    EXPECT_EQ(programFolderFromArgument(dir.file("bin/varnocfg")), dir.file("bin"));
    EXPECT_EQ(programFolderFromArgument(""), dir.file("bin/sub"));
}

TEST(ProgramFolder, ExpandsTheHomeFolder)
{
    const wxString home = wxFileName::GetHomeDir();
    EXPECT_EQ(programFolderFromArgument("~/tools/varnocfg"), home + "/tools");
}

TEST(SettingsPath, IsNamedAfterTheExecutable)
{
    EXPECT_EQ(installationIn("/opt/tester", "varnocfg").settingsPath, "/opt/tester/varnocfg.ini");
    EXPECT_EQ(installationIn("/opt/tester", "workshop-tool").settingsPath, "/opt/tester/workshop-tool.ini");
}

// An installed program keeps its settings in the user's folder, and finds catalogues and
// guide beside it when it has them there (Program Files), else in its prefix's share/.
TEST(InstalledIn, SettingsGoToTheUsersFolderCataloguesStayWhereTheyAre)
{
    TempDir dir;
    wxFileName::Mkdir(dir.file("usr/bin"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(dir.file("programs/varnocfg/locales"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(dir.file("programs/varnocfg/guide"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const struct
    {
        wxString programFolder;
        wxString catalogueFolder;
        wxString guideFolder;
    } cases[] = {
        {dir.file("usr/bin"), dir.file("usr/share/locale"), dir.file("usr/share/doc/varnocfg")},
        {dir.file("programs/varnocfg"), dir.file("programs/varnocfg/locales"), dir.file("programs/varnocfg/guide")},
    };
    for (const auto& c : cases) {
        const Installation installed = installedIn(c.programFolder, "varnocfg", "/home/tech/.config");
        EXPECT_TRUE(installed.installed);
        EXPECT_EQ(installed.programFolder, c.programFolder);
        EXPECT_EQ(installed.settingsPath, "/home/tech/.config/varnocfg/varnocfg.ini");
        EXPECT_EQ(installed.portsFolder, "/home/tech/.config/varnocfg/ports");
        EXPECT_EQ(installed.catalogueFolder, c.catalogueFolder);
        EXPECT_EQ(installed.guideFolder, c.guideFolder);
    }
    const Installation beside = installationIn(dir.file("usr/bin"), "varnocfg");
    EXPECT_FALSE(beside.installed);
    EXPECT_EQ(beside.catalogueFolder, dir.file("usr/bin/locales"));
    EXPECT_EQ(beside.guideFolder, dir.file("usr/bin/guide"));
}

// Laid out by a package, a program is installed even for a user who could write its folder
// (root and /usr/bin): its settings never land among the system's programs.
TEST(InstallationOfStart, APackagesLayoutIsInstalledForEveryUser)
{
    TempDir dir;
    wxFileName::Mkdir(dir.file("usr/bin"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(dir.file("usr/share/doc/varnocfg"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(dir.file("portable/locales"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(dir.file("share/doc/varnocfg"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);

    const Installation packaged = installationOfStart(dir.file("usr/bin/varnocfg"), "varnocfg");
    EXPECT_TRUE(packaged.installed);
    EXPECT_EQ(packaged.catalogueFolder, dir.file("usr/share/locale"));
    EXPECT_FALSE(packaged.settingsPath.StartsWith(dir.path())) << packaged.settingsPath;

    // Catalogues beside it: a portable folder, whatever lies around it.
    const Installation portable = installationOfStart(dir.file("portable/varnocfg"), "varnocfg");
    EXPECT_FALSE(portable.installed);
    EXPECT_EQ(portable.settingsPath, dir.file("portable/varnocfg.ini"));
}
