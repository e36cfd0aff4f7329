#include "app/programfolder.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <unistd.h>

namespace {

wxString executableFolder()
{
    char target[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", target, sizeof target - 1);
    return length > 0 ? wxFileName(wxString(target, static_cast<size_t>(length))).GetPath() : wxString();
}

}  // namespace

// A shell that starts the program through PATH passes the bare name: the working folder
// is then anything at all, and the program lies where the executable does.
TEST(ProgramFolderOfStart, ABareNameMeansTheFolderOfTheRunningExecutable)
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
        EXPECT_EQ(programFolderOfStart(c.firstArgument), c.folder) << c.firstArgument;
    wxFileName::SetCwd(saved);
}
