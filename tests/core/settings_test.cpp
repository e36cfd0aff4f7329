/*
 * Checks how the program's folder is derived from the path it was started with, how the settings
 * file in it is named, and how that file is read and written. The file tests work on a file in a
 * temporary folder and open it through openSettingsFile, as a new object whenever they need to see
 * what is really on disk. The folder tests depend on the working directory, which the whole
 * process shares, so a test that changes it must put it back.
 */
#include "app/settings.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include <cstdlib>
#include <memory>

namespace {

// Takes ownership of the returned object, so the end of a scope closes the settings.
std::unique_ptr<wxFileConfig> open(const wxString& path)
{
    return std::unique_ptr<wxFileConfig>(openSettingsFile(path));
}

wxString readAll(const wxString& path)
{
    wxString text;
    wxFFile(path).ReadAll(&text);
    return text;
}

// Declare it before changing the directory, as it remembers the one current at that moment. The
// destructor also runs when an assertion ends the test early.
struct CwdGuard
{
    wxString saved = wxFileName::GetCwd();
    ~CwdGuard() { wxFileName::SetCwd(saved); }
};

}  // namespace

TEST(ProgramFolder, ResolvesRelativeStartPathsAgainstTheWorkingDirectory)
{
    TempDir dir;
    wxFileName::Mkdir(dir.file("bin/sub"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Declared after dir and so destroyed first: the process has left the temporary folder before
    // dir goes.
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
    EXPECT_EQ(settingsPathFor("/opt/tester", "varnocfg"), "/opt/tester/varnocfg.ini");
    EXPECT_EQ(settingsPathFor("/opt/tester", "workshop-tool"), "/opt/tester/workshop-tool.ini");
}

TEST(SettingsFile, MissingFileOrKeyGivesTheDefaultAndTheFirstWriteCreatesIt)
{
    TempDir dir;
    const wxString path = dir.file("varnocfg.ini");
    {
        // The scope ends before the check for the file, so a write made on destruction would be
        // noticed too.
        auto cfg = open(path);
        cfg->SetPath("Communication");
        EXPECT_EQ(cfg->ReadLong("COMPort", 1), 1);
        // The leading slash starts from the root; without it the path would be
        // Communication/Workshop.
        cfg->SetPath("/Workshop");
        EXPECT_EQ(cfg->Read("Name", wxString()), "");
    }
    EXPECT_FALSE(wxFileName::FileExists(path)) << "reading alone must not create the file";
    {
        auto cfg = open(path);
        cfg->SetPath("Communication");
        cfg->Write("COMPort", 7L);
        cfg->Flush(false);
    }
    ASSERT_TRUE(wxFileName::FileExists(path));
    EXPECT_EQ(readAll(path), "[Communication]\nCOMPort=7\n");
    auto cfg = open(path);
    cfg->SetPath("Communication");
    EXPECT_EQ(cfg->ReadLong("COMPort", 1), 7);
    EXPECT_EQ(cfg->ReadLong("Missing", 1), 1);
}

TEST(SettingsFile, ExpandsEnvironmentReferencesInTextValues)
{
    TempDir dir;
    const wxString path = dir.file("varnocfg.ini");
    wxFFile(path, "w").Write("[Workshop]\nName=$VARNOCFG_TEST_SHOP\nAddress1=${VARNOCFG_TEST_SHOP} 2\n");
    // Set before the values are read, since the references are replaced on reading and the file
    // keeps them as typed.
    setenv("VARNOCFG_TEST_SHOP", "Officina Rossi", 1);
    auto cfg = open(path);
    cfg->SetPath("Workshop");
    EXPECT_EQ(cfg->Read("Name", wxString()), "Officina Rossi");
    EXPECT_EQ(cfg->Read("Address1", wxString()), "Officina Rossi 2");
}

TEST(SettingsFile, DetectsTheEncodingOfAUtf16File)
{
    TempDir dir;
    const wxString path = dir.file("varnocfg.ini");
    // FF FE is the byte order mark of little-endian UTF-16. Each character follows with its low
    // byte first, so E8 00 is è, which is C3 A8 in UTF-8.
    const unsigned char utf16[] = {0xFF, 0xFE, '[', 0, 'W', 0, ']', 0, '\n', 0,
                                   'N', 0, '=', 0, 0xE8, 0, '\n', 0};
    wxFFile(path, "wb").Write(utf16, sizeof utf16);
    auto cfg = open(path);
    cfg->SetPath("W");
    EXPECT_EQ(cfg->Read("N", wxString()), wxString::FromUTF8("\xC3\xA8"));
}
