/*
 * Starts varnocfg-cli as a separate process and checks its exit code, standard output and standard
 * error for usage errors, the ports listing, the choice of settings folder and damaged settings or
 * catalogue files. The fixture's pseudo-terminal peer names the folder the program is run on, so
 * the links, settings file and catalogues that a test puts there must be written before the run.
 * Tests that need an unprivileged user start the program through setpriv, on temporary folders of
 * their own, and are skipped where the system lacks what they need.
 */
#include "tests/cli/runcli.h"

#include "serial/com_posix.h"
#include "serial/portnames.h"
#include "tests/serial/ptypeer.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {

class CliTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
    // working pseudo-terminal.
    void SetUp() override { ASSERT_TRUE(peer.ok()); }

    CliRun run(const std::vector<std::string>& arguments) { return runCli(peer.folder(), arguments); }

    // The line of a port in the ports table.
    static wxString lineOf(const CliRun& result, const wxString& name)
    {
        // The space behind the name belongs to the comparison: without it "COM1" would also match
        // the line of "COM10".
        for (const wxString& line : wxSplit(result.out, '\n'))
            if (line.StartsWith(name + " "))
                return line;
        // A port that is not listed gives an empty string, on which the callers' Contains and
        // EndsWith checks fail.
        return wxString();
    }

    PtyPeer peer;
};

TEST_F(CliTest, AnArgumentThatIsNoTextIsOneUsageLine)
{
    // The byte E9 opens a three-byte sequence in UTF-8, which the letter t cannot continue, so the
    // argument is not valid UTF-8. In the literal, t is no hex digit and so ends the escape.
    const CliRun result = run({"info", "\xE9t\xE9.frw"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.StartsWith("varnocfg-cli: The argument \"\\xE9t\\xE9.frw\" is neither UTF-8 nor text in "
                                      "this system's encoding."))
        << result.err;
    // One newline in all: no further message of the library or the program may follow.
    EXPECT_EQ(result.err.Freq('\n'), 1u) << result.err;
}

TEST_F(CliTest, HelpDocumentsOptionsCommandsAndExitCodes)
{
    const CliRun help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The exit codes are looked for with the spaces around their numbers, so that a digit
    // elsewhere in the help does not satisfy the check.
    for (const char* text : {"--port LIST", "--trace FILE", "--json", "ports", "/dev/ttyUSB0-7",
                             "Exit codes:", "  0  success", "  2  usage", "  3  port", "  4  communication",
                             "  5  file", "  6  verification", "  130  interrupted", "  141  standard output cannot",
                             "  143  stopped by SIGTERM"})
        EXPECT_TRUE(help.out.Contains(text)) << text;

    const CliRun portsHelp = run({"ports", "--help"});
    EXPECT_EQ(portsHelp.exitCode, 0);
    EXPECT_TRUE(portsHelp.out.Contains("ports [--all]"));
}

TEST_F(CliTest, UsageErrorsEndWithCodeTwo)
{
    // In order: no command, an unknown command, an unknown option before and after the command,
    // port number 0, a port name without a number, and an option whose value is missing.
    const std::vector<std::vector<std::string>> lines = {
        {}, {"frobnicate"}, {"--bogus", "ports"}, {"ports", "--bogus"},
        {"--port", "0", "ports"}, {"--port", "COMX", "ports"}, {"ports", "--port"},
    };
    for (const auto& line : lines) {
        const CliRun result = run(line);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.exitCode, 2);
        // Standard output stays empty, so a script that reads it never takes an error message for
        // a result.
        EXPECT_TRUE(result.out.empty());
        EXPECT_TRUE(result.err.StartsWith("varnocfg-cli: "));
        EXPECT_TRUE(result.err.Contains("--help"));
    }
}

TEST_F(CliTest, AnUnwritableTraceFileIsAFileError)
{
    // The folder is missing rather than read-only, because root, whom some of these tests need,
    // could write to a read-only one.
    const CliRun result = run({"--trace", std::string(peer.folder().fn_str()) + "/no/such/folder/wire.log", "ports"});
    EXPECT_EQ(result.exitCode, 5);
    EXPECT_TRUE(result.err.Contains("wire.log"));
}

TEST_F(CliTest, PortsTellsWhichPortCanBeOpened)
{
    const CliRun listing = run({"ports"});
    EXPECT_EQ(listing.exitCode, 0);
    // The test makes no link itself: the peer has ports/com1 ready, and the line must show both
    // the link and the device behind it.
    const wxString line = lineOf(listing, "COM1");
    EXPECT_TRUE(line.Contains(peer.folder() + "/ports/com1 -> " + peer.slave())) << line;
    EXPECT_TRUE(line.EndsWith("can be opened")) << line;

    // The option is taken before or after the command, and the port as a number, a name, a Windows
    // device path (\\.\COM1 once the literal is unescaped) or the path of the device itself.
    EXPECT_EQ(run({"--port", "1", "ports"}).exitCode, 0);
    EXPECT_EQ(run({"ports", "--port", "COM1"}).exitCode, 0);
    EXPECT_EQ(run({"ports", "--port", "\\\\.\\COM1"}).exitCode, 0);
    EXPECT_EQ(run({"--port", std::string(peer.slave().fn_str()), "ports"}).exitCode, 0);
}

TEST_F(CliTest, PortsNamesTheProcessThatHoldsAPort)
{
    const wxString pid = wxString::Format("process %ld", static_cast<long>(getpid()));
    // The test process holds the port itself, which is why the listing is expected to name
    // cli_tests and the pid from getpid(). It must stay open over both runs below.
    com_posix holder(nullptr, peer.names());
    ASSERT_TRUE(holder.openPort(1, 2400, 8, 0, 0, 0));

    const CliRun listing = run({"ports"});
    EXPECT_EQ(listing.exitCode, 0);
    const wxString line = lineOf(listing, "COM1");
    EXPECT_TRUE(line.Contains("held by another process: ")) << line;
    EXPECT_TRUE(line.Contains("cli_tests (" + pid + ")")) << line;

    const CliRun one = run({"--port", "1", "--json", "ports"});
    // A busy port does not make the whole listing fail, which ended with 0 above; asked for by
    // --port, the same port ends the command with 3.
    EXPECT_EQ(one.exitCode, 3);
    EXPECT_TRUE(one.out.StartsWith("{\"ports\":[{\"port\":1,\"name\":\"COM1\",")) << one.out;
    EXPECT_TRUE(one.out.Contains("\"usable\":false,\"state\":\"busy\"")) << one.out;
    EXPECT_TRUE(one.out.Contains(wxString::Format("\"pid\":%ld", static_cast<long>(getpid()))));

    // The first holder goes before the bare descriptor is opened, so the next listing can find no
    // other holder than that descriptor.
    holder.closePort();
    // Open without any lock or mark: held all the same, the two would read the same bytes.
    const int reader = open(peer.slave().fn_str(), O_RDWR | O_NOCTTY);
    const wxString shared = lineOf(run({"ports"}), "COM1");
    EXPECT_TRUE(shared.Contains("held by another process: ")) << shared;
    EXPECT_TRUE(shared.Contains(pid)) << shared;
    close(reader);
}

TEST_F(CliTest, PortsExplainsALinkThatPointsNowhere)
{
    // symlink() does not need its target to exist, so the link itself is there while the device is
    // not.
    const wxString link = peer.folder() + "/ports/com9";
    symlink("/dev/ttyUSB-unplugged", link.fn_str());
    const wxString line = lineOf(run({"ports"}), "COM9");
    EXPECT_TRUE(line.EndsWith("no such device: the link points to /dev/ttyUSB-unplugged, which does "
                              "not exist"))
        << line;
    EXPECT_EQ(run({"--port", "9", "ports"}).exitCode, 3);
}

// A technician's account without access to the adapter: the listing names the group.
TEST_F(CliTest, PortsNamesTheGroupToJoin)
{
    // Root is needed to change the device's owner and to become another user; the group must exist
    // for the listing to name it.
    const group* dialout = getgrnam("dialout");
    if (geteuid() != 0 || !dialout || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root, the dialout group and setpriv";
    // The unprivileged user must reach the program and its folder, and may write there: a
    // folder it cannot write would be an installed program's, whose ports folder is the
    // user's own.
    TempDir visible;
    chmod(visible.path().fn_str(), 0777);
    wxFileName::Mkdir(visible.file("ports"));
    symlink(peer.slave().fn_str(), visible.file("ports/com2").fn_str());
    // With group dialout and mode 0660, a user outside the group has no access at all, so joining
    // that group is the advice expected.
    chown(peer.slave().fn_str(), 0, dialout->gr_gid);
    chmod(peer.slave().fn_str(), 0660);

    // Changing the user alone would leave root's supplementary groups in place; clearing them
    // makes sure that dialout is not among them.
    const CliRun result = runCli(visible.path(), {"--port", "2", "ports"},
                                 {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_TRUE(result.out.Contains("permission denied: join the group \"dialout\"")) << result.out;
}

// A program its user cannot write beside (a system package) keeps its settings in the
// user's configuration folder, made at its first start; one its user can write keeps them
// beside it.
TEST_F(CliTest, AProgramInAFolderItsUserCannotWriteKeepsItsSettingsInTheUsersFolder)
{
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody || access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs root, the user nobody and setpriv";
    TempDir program;
    // Mode 0755 lets the user nobody enter the folder but not write there, which is what makes the
    // program count as installed.
    chmod(program.path().fn_str(), 0755);
    TempDir config;
    chmod(config.path().fn_str(), 0755);
    // The configuration folder belongs to nobody, so that the program can make varnocfg inside it
    // at its first start.
    chown(config.path().fn_str(), nobody->pw_uid, nobody->pw_gid);
    const std::string xdg = "XDG_CONFIG_HOME=" + std::string(config.path().fn_str());

    const CliRun installed = runCli(program.path(), {"--version"},
                                    {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "env", xdg});
    EXPECT_EQ(installed.exitCode, 0) << installed.err;
    EXPECT_TRUE(installed.out.Contains("settings file: " + config.file("varnocfg/varnocfg.ini") + "\n"))
        << installed.out;
    EXPECT_TRUE(installed.out.Contains("ports folder:  " + config.file("varnocfg/ports") + "\n")) << installed.out;
    EXPECT_TRUE(wxDirExists(config.file("varnocfg"))) << "the settings folder is made at the first start";

    // The same program folder and the same XDG_CONFIG_HOME, but run as root, who can write the
    // folder: the write access alone moves the settings beside the program.
    const CliRun beside = runCli(program.path(), {"--version"}, {"env", xdg});
    EXPECT_TRUE(beside.out.Contains("settings file: " + program.file("varnocfg.ini") + "\n")) << beside.out;
    EXPECT_TRUE(beside.out.Contains("catalogues:    " + program.file("locales") + "\n")) << beside.out;
}

} // namespace

namespace {

// A settings file that filled up with one broken line: one line on standard error for it,
// with the count, not one per line; the command still runs.
TEST_F(CliTest, ASettingsFileOfBrokenLinesIsOneLineOfErrors)
{
    std::string broken;
    for (int line = 0; line < 520000; ++line)
        broken += "x\n";
    // The temporary file object closes at the end of the statement, so the whole text is on disk
    // before the program starts.
    wxFFile(peer.folder() + "/varnocfg.ini", "wb").Write(broken.data(), broken.size());
    const CliRun result = run({"ports"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // All 520000 lines lack the '=': the first is reported by its number and the other 520000 - 1
    // = 519999 are counted.
    EXPECT_EQ(result.err, "varnocfg-cli: file '" + peer.folder() + "/varnocfg.ini', line 1: '=' expected. "
                          "The same fault is on 519999 more lines.\n");
}

// A catalogue cut in half by a copy that did not finish: the library would crash reading it.
// It is skipped with one line that names it, and the program speaks English.
TEST_F(CliTest, ACatalogueCutShortIsSkippedAndTheProgramSpeaksEnglish)
{
    wxFFile built(wxString(VARNOCFG_CATALOGUE_DIR) + "/it/varnocfg.mo", "rb");
    // The buffer has half the file's length, so the read below stops in the middle of the
    // catalogue.
    std::string half(static_cast<size_t>(built.Length()) / 2, '\0');
    ASSERT_EQ(built.Read(half.data(), half.size()), half.size());
    const wxString catalogue = peer.folder() + "/locales/it/varnocfg.mo";
    ASSERT_TRUE(wxFileName::Mkdir(peer.folder() + "/locales/it", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxFFile(catalogue, "wb").Write(half.data(), half.size());
    wxFFile(peer.folder() + "/varnocfg.ini", "w").Write("[UserInterface]\nLanguage=108\n");
    const CliRun result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.StartsWith("Usage: varnocfg-cli")) << result.out;
    EXPECT_EQ(std::string(result.err.utf8_str()), "varnocfg-cli: The catalogue " + std::string(catalogue.utf8_str())
                              + " is damaged (its texts reach beyond its end): it is not used, and its texts stay "
                                "in English.\n");
}

} // namespace
