/*
 * Checks how openSettingsFile and settingsFileWritable treat a settings file, from defaults and
 * text expansion to size limit, fault reports and permissions. Each test works on varnocfg.ini in
 * a TempDir of its own and compares the values read, the text left on disk or the messages logged.
 * Messages are caught by making a wxLog subclass the active target, which is state of the whole
 * process. The two permission tests do their check in a forked child, which reports back through
 * its exit code.
 */
#include "settings/settingsfile.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::unique_ptr<wxFileConfig> open(const wxString& path)
{
    return std::unique_ptr<wxFileConfig>(openSettingsFile(path));
}

// Goes past the settings code, so a comparison shows what is really on disk.
wxString readAll(const wxString& path)
{
    wxString text;
    wxFFile(path).ReadAll(&text);
    return text;
}

}  // namespace

TEST(SettingsFile, MissingFileOrKeyGivesTheDefaultAndTheFirstWriteCreatesIt)
{
    TempDir dir;
    const wxString path = dir.file("varnocfg.ini");
    {
        // The inner block destroys the config before the file is looked for: wxFileConfig flushes
        // pending changes in its destructor, so a file it had reason to write would exist by then.
        auto cfg = open(path);
        cfg->SetPath("Communication");
        EXPECT_EQ(cfg->ReadLong("COMPort", 1), 1);
        // The leading slash makes the path absolute; without it the group would be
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
    // A fresh object has to load the file, so the 7 comes from disk and not from the writer's
    // memory.
    auto cfg = open(path);
    cfg->SetPath("Communication");
    EXPECT_EQ(cfg->ReadLong("COMPort", 1), 7);
    EXPECT_EQ(cfg->ReadLong("Missing", 1), 1);
}

TEST(SettingsFile, ExpandsEnvironmentReferencesInTextValues)
{
    TempDir dir;
    const wxString path = dir.file("varnocfg.ini");
    // The temporary wxFFile closes at the end of the statement, so the text is complete on disk
    // before it is opened below.
    wxFFile(path, "w").Write("[Workshop]\nName=$VARNOCFG_TEST_SHOP\nAddress1=${VARNOCFG_TEST_SHOP} 2\n");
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
    const unsigned char utf16[] = {0xFF, 0xFE, '[', 0, 'W', 0, ']', 0, '\n', 0,
                                   'N', 0, '=', 0, 0xE8, 0, '\n', 0};
    // Binary mode and an explicit size put the bytes down as listed, zeros included.
    wxFFile(path, "wb").Write(utf16, sizeof utf16);
    auto cfg = open(path);
    cfg->SetPath("W");
    EXPECT_EQ(cfg->Read("N", wxString()), wxString::FromUTF8("\xC3\xA8"));
}

namespace {

// Counts warnings only; records of other levels are swallowed. Overriding DoLogRecord takes each
// record before wxLog formats or prints it.
class WarningCount : public wxLog
{
public:
    int warnings = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override
    {
        warnings += level == wxLOG_Warning;
    }
};

// A settings file of the given size whose first section names COM7.
wxString settingsOfSize(const TempDir& dir, size_t size)
{
    std::string text = "[Communication]\nCOMPort=7\n";
    // A full line is 80 bytes: "; ", 77 dashes and the newline. The last one is shortened but
    // still has 3 bytes around its dashes, so with 70 bytes to go it adds 73.
    while (text.size() < size)
        text += "; " + std::string(std::min<size_t>(77, size - text.size()), '-') + "\n";
    // Cuts off those surplus bytes, so the size is exact: the limit is tested to the byte.
    text.resize(size);
    const wxString path = dir.file("varnocfg.ini");
    wxFFile(path, "wb").Write(text.data(), text.size());
    return path;
}

}  // namespace

TEST(SettingsFile, AFileAboveOneMebibyteIsNeitherReadNorWrittenAndSaidSoOnce)
{
    TempDir dir;
    EXPECT_EQ(open(settingsOfSize(dir, maximumSettingsFileSize))->Read("Communication/COMPort", 1L), 7)
        << "a mebibyte is still read";

    const wxString path = settingsOfSize(dir, maximumSettingsFileSize + 1);
    const wxString before = readAll(path);
    WarningCount log;
    wxLog* previous = wxLog::SetActiveTarget(&log);
    // The second access repeats open, read, write and flush on the unchanged file and must add no
    // warning, hence the single one expected below.
    for (int access = 0; access < 2; ++access) {
        auto cfg = open(path);
        EXPECT_EQ(cfg->Read("Communication/COMPort", 1L), 1) << "the defaults";
        cfg->Write("Communication/COMPort", 3L);
        cfg->Flush();
    }
    // The active target is only a pointer to the local log, so it is replaced before log goes out
    // of scope.
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(log.warnings, 1);
    EXPECT_EQ(readAll(path), before) << "never overwritten";
    // Size alone decides here, since the test wrote this very file a moment ago.
    EXPECT_FALSE(settingsFileWritable(path));
}

namespace {

// Keeps level and text in order of arrival, so that tests can check which report came first and
// its exact wording.
class Records : public wxLog
{
public:
    std::vector<std::pair<wxLogLevel, wxString>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        records.emplace_back(level, message);
    }
};

}  // namespace

// A file that filled up with broken lines says each kind of fault once, with a count, not
// once a line and again at every access; a change to the file is said again. What the
// library could read is read, and a write keeps the lines it could not.
TEST(SettingsFile, EachKindOfFaultIsSaidOnceWithACount)
{
    TempDir dir;
    const wxString path = dir.file("varnocfg.ini");
    std::string text = "[Communication]\nCOMPort=7\n";
    for (int line = 0; line < 100000; ++line)
        text += "broken\n";
    text += "[Workshop] junk\n[Workshop] junk\n";
    wxFFile(path, "wb").Write(text.data(), text.size());

    Records log;
    wxLog* previous = wxLog::SetActiveTarget(&log);
    for (int access = 0; access < 2; ++access)
        EXPECT_EQ(open(path)->Read("Communication/COMPort", 1L), 7);
    ASSERT_EQ(log.records.size(), 2u);
    EXPECT_EQ(log.records[0].first, wxLOG_Error);
    EXPECT_EQ(log.records[0].second, "file '" + path + "', line 3: '=' expected. The same fault is on 99999 more lines.");
    EXPECT_EQ(log.records[1].first, wxLOG_Warning);
    EXPECT_EQ(log.records[1].second, "file '" + path + "', line 100003: 'junk' ignored after group header. "
                                     "The same fault is on 1 more line.");

    {
        auto cfg = open(path);
        cfg->Write("Workshop/Name", "Rossi");
        // The flush changes the file, which makes the next open report its faults anew.
        cfg->Flush();
    }
    EXPECT_TRUE(readAll(path).StartsWith(wxString::FromUTF8(text))) << "the broken lines stay";
    EXPECT_EQ(open(path)->Read("Workshop/Name", wxString()), "Rossi");
    wxLog::SetActiveTarget(previous);
    // Two records from the first accesses and two from the open after the write. The added entry
    // is no fault and follows the broken lines, so line number and count stay the same.
    ASSERT_EQ(log.records.size(), 4u) << "the changed file is said again";
    EXPECT_EQ(log.records[2].second, log.records[0].second);
}

// A system error the library adds to a report is said once, not again when the report is
// passed on. Checked as an ordinary user: root may read any file.
TEST(SettingsFile, AFileThatCannotBeReadSaysItsSystemErrorOnce)
{
    TempDir dir;
    // The child may run as another user and must still be able to enter the folder.
    chmod(dir.path().fn_str(), 0777);
    const wxString unreadable = dir.file("varnocfg.ini");
    wxFFile(unreadable, "w").Write("[Workshop]\nName=kept\n");
    chmod(unreadable.fn_str(), 0);
    // Giving up root cannot be undone, so it happens in a child; the test process keeps its
    // rights.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 2 keeps a failed switch apart from a failed check, which gives 1.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        Records log;
        wxLog::SetActiveTarget(&log);
        open(unreadable);
        wxLog::SetActiveTarget(nullptr);
        // The system error must be there, and no second one may follow directly behind it.
        const bool once = !log.records.empty() && log.records[0].second.Contains("(error 13: Permission denied)")
                          && !log.records[0].second.Contains("denied) (error");
        // _exit runs no destructors, so the child's copies of dir and the test objects do nothing
        // at its end.
        _exit(once ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only a child that exited by itself has an exit code; one killed by a signal stops the test
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Checked as an ordinary user: root may write any file.
TEST(SettingsFile, AReadOnlyFileCountsAsNotWritableThoughItsFolderIs)
{
    TempDir dir;
    chmod(dir.path().fn_str(), 0777);
    const wxString readOnly = dir.file("varnocfg.ini");
    wxFFile(readOnly, "w").Write("[Workshop]\nName=kept\n");
    chmod(readOnly.fn_str(), 0444);
    const pid_t child = fork();
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        // The second half shows that a new file in the same folder would be writable, so the
        // refusal comes from the file's own mode.
        _exit(!settingsFileWritable(readOnly) && settingsFileWritable(dir.file("new.ini")) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
