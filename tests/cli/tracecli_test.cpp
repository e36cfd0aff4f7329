// --trace names a file for the wire log, and only that: a new file or an earlier log, never
// a device, a FIFO, a folder, a link, someone's other file or one of the command's own files,
// and a usage error leaves it alone.
#include "tests/cli/runcli.h"
#include "tests/firmware/updatefixture.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <sys/stat.h>

namespace {

// fn_str gives the name in the file system's encoding, the form in which mkfifo, symlink, lstat
// and the child's argument list take it.
std::string path(const wxString& p)
{
    return std::string(p.fn_str());
}

// ISO 8859-1 turns each byte into one character, so any content can be read and the length of the
// text is the size of the file in bytes; the firmware check below relies on that.
wxString contents(const wxString& file)
{
    wxString text;
    wxFFile(file).ReadAll(&text, wxConvISO8859_1);
    return text;
}

class TraceCliTest : public ::testing::Test
{
protected:
    // The folder of the simulated ports is also the program's folder, so the settings file and the
    // ports/comN entries are looked up there.
    CliRun run(const std::vector<std::string>& words, const std::vector<std::string>& prefix = {})
    {
        return runCli(ports.folder(), words, prefix);
    }

    // The temporary wxFFile is closed at the end of its statement, so the bytes are in the file
    // before its path is handed to a run.
    wxString write(const wxString& name, const std::string& text)
    {
        wxFFile(dir.file(name), "wb").Write(text.data(), text.size());
        return dir.file(name);
    }

    TempDir dir;
    SimulatedPorts ports;
};

} // namespace

TEST_F(TraceCliTest, RefusesATraceThatIsNoPlainFileOrOneOfTheCommandsFiles)
{
    // Two cards, since the notes case writes to ports 1-2: its refusal must still be a single
    // line, not one per port.
    ports.addCard(1);
    ports.addCard(2);
    const std::string firmware = path(writeFile(dir, "app.frw", simFirmwareFile()));
    const std::string data = path(write("card.json", "{\"fields\":{\"name\":\"N\"}}"));
    // A valid Intel HEX record: 04+01+02+03+04 is 0E, and F2 brings the sum to 100, so the low
    // byte is zero.
    const std::string hex = path(write("app.hex", ":0400000001020304F2\n:00000001FF\n"));
    // Opening a FIFO for writing blocks until a reader comes. A run that opened the trace before
    // looking at its type would hang here instead of failing.
    const std::string fifo = path(dir.file("fifo"));
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string cardLine = path(ports.folder() + "/ports/com1");
    // Only a name: the file is never made. The pack case spells the trace as
    // folder/../folder/new.frw, so neither comparing the strings nor looking for one existing file
    // would show that the two are the same.
    const std::string output = path(dir.file("new.frw"));
    const std::string notes = path(write("notes.txt", "a technician's notes\n"));
    const std::string link = path(dir.file("link.log"));
    // The target is an existing regular file, so a check that followed the link would not give the
    // message expected for this case.
    ASSERT_EQ(symlink(notes.c_str(), link.c_str()), 0);
    const std::string record = path(dir.file("line.csv"));
    const std::string settings = path(ports.folder() + "/varnocfg.ini");
    struct
    {
        const char* name;
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {"the card's own line", {"--trace", cardLine, "read"}, "is not a regular file"},
        {"a FIFO without a reader", {"--trace", fifo, "read"}, "is not a regular file"},
        {"a folder", {"--trace", path(dir.path()), "read"}, "is not a regular file"},
        {"a device", {"--trace", "/dev/null", "read"}, "is not a regular file"},
        {"the file info reads", {"--trace", firmware, "info", firmware}, "is a file of the command"},
        {"the file update programs", {"--trace", firmware, "--port", "1", "update", firmware},
         "is a file of the command"},
        {"the data write sends", {"--trace", data, "write", "--from", data}, "is a file of the command"},
        {"pack's input", {"--trace", hex, "pack", "--signature", "1E9705", "--page-size", "256", hex, output},
         "is a file of the command"},
        {"pack's output, not made yet",
         {"--trace", path(dir.path() + "/../" + dir.path().AfterLast('/') + "/new.frw"), "pack", "--signature",
          "1E9705", "--page-size", "256", hex, output},
         "is a file of the command"},
        {"a file that is no wire log", {"--trace", notes, "--port", "1-2", "write", "name=X"},
         "is not a wire log of this program"},
        {"a link to a file", {"--trace", link, "--port", "1", "write", "name=X"}, "is a symbolic link"},
        {"the record file, still empty", {"--trace", record, "--record", record, "--port", "1", "write", "name=X"},
         "is the settings file or the record file"},
        {"the settings file, not made yet", {"--trace", settings, "--port", "1", "write", "name=X"},
         "is the settings file or the record file"},
    };
    const std::vector<uint8_t> firmwareBytes = simFirmwareFile();
    // The files are shared by all the cases and looked at only after the loop, so damage done by
    // any one run shows up below.
    for (const auto& c : cases) {
        const CliRun result = run(c.words);
        EXPECT_EQ(result.exitCode, 2) << c.name;
        EXPECT_TRUE(result.err.Contains(c.message)) << c.name << ": " << result.err;
        EXPECT_EQ(result.err.Freq('\n'), 1u) << c.name << ", said once: " << result.err;
    }
    EXPECT_EQ(contents(notes), "a technician's notes\n");
    // lstat looks at the link itself; stat would follow it to notes.txt and S_ISLNK could not be
    // true.
    struct stat linkStatus = {};
    EXPECT_TRUE(lstat(link.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) << "the link stays a link";
    EXPECT_FALSE(wxFileExists(settings));
    // The cards start with an empty name, so the X of the refused write commands would be visible
    // here.
    EXPECT_EQ(ports.card(1).state().fields[0], "") << "no card was written";
    EXPECT_EQ(ports.card(2).state().fields[0], "");
    EXPECT_EQ(contents(firmware).length(), firmwareBytes.size()) << "the firmware file is untouched";
    EXPECT_EQ(contents(data), "{\"fields\":{\"name\":\"N\"}}");
    EXPECT_FALSE(wxFileExists(output));
    struct stat status = {};
    EXPECT_TRUE(stat(fifo.c_str(), &status) == 0 && S_ISFIFO(status.st_mode));
}

// Each run starts its part with its own first line; a log cut off inside a line (a run
// killed then) has that line ended first.
TEST_F(TraceCliTest, AnEarlierLogIsAddedToNeverEmptied)
{
    ports.addCard(1);
    // The second line has no line end, as in a log cut off while it was being written.
    const std::string earlier = "     0.000  log started 2026-12-16 09:30:12\n     0.001  open /dev/ttyUSB0 2400 8N1";
    const wxString trace = write("trace.log", earlier);
    // The counter hides the fixture's run inside the loop, hence this->run in the call.
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(this->run({"--trace", path(trace), "--port", "1", "read"}).exitCode, 0);
    const wxString log = contents(trace);
    EXPECT_TRUE(log.StartsWith(earlier + "\n     0.000  log started ")) << log;
    EXPECT_TRUE(log.EndsWith("\n")) << log;
    // Counts the places where the text occurs, going on one character after each find.
    const auto count = [&log](const wxString& text) {
        size_t found = 0;
        for (size_t at = log.find(text); at != wxString::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    // One from the earlier log and one from each of the two runs; the same sum holds for the
    // opened ports.
    EXPECT_EQ(count("  log started "), 3u) << log;
    EXPECT_EQ(count("  open "), 3u) << log;
}

// The surplus word after read makes this a usage error. The file must stay as it was, without even
// the line that starts a new part.
TEST_F(TraceCliTest, IsOpenedOnlyOnceTheArgumentsPassed)
{
    const wxString trace = write("trace.log", "an earlier log\n");
    const CliRun result = run({"--trace", path(trace), "read", "extra"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(contents(trace), "an earlier log\n");
}

TEST_F(TraceCliTest, AFailedTraceWriteIsReportedOnceAndTheRunGoesOn)
{
    ports.addCard(1);
    const wxString trace = dir.file("trace.log");
    // The file may not grow past 512 bytes: the rest of the log cannot be written, as on a
    // full disk.
    const std::vector<std::string> limited = {"sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\""};
    // sh takes the program as $0 and its arguments as $@, and exec puts the program in the shell's
    // place, so the exit code is the program's own. The ignored XFSZ signal stays ignored across
    // exec: a write past the limit then returns an error instead of killing the process. The limit
    // also holds for the captured output files, which must stay below 512 bytes.
    const CliRun result = run({"--trace", path(trace), "read"}, limited);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.out.Contains("Serial Number:"));
    // Later log lines fail as well, but only one message may appear.
    EXPECT_EQ(result.err.Freq('\n'), 1u) << result.err;
    EXPECT_TRUE(result.err.StartsWith("varnocfg-cli: Cannot write the trace file " + trace + ": File too large"))
        << result.err;
}
