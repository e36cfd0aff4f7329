// Several cards in one run of varnocfg-cli: a production line's bench of simulated cards,
// some of which fail.
#include "json/json.h"
#include "tests/cli/runcli.h"
#include "serial/devicefiles.h"
#include "tests/firmware/updatefixture.h"
#include "tests/support/sha256sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The returned string owns its bytes: fn_str() may hand out a temporary buffer, which is gone once
// the full expression ends, so callers must not keep its pointer instead.
std::string path(const wxString& p)
{
    return std::string(p.fn_str());
}

// A card with these options answers the bootloader's questions but carries signature 1E 95 0F,
// where the firmware file of these tests expects 1E 97 05. Its update therefore ends at the
// signature check with exit code 6.
varnosim::Options otherSignature()
{
    varnosim::Options options;
    options.signature = {0x1E, 0x95, 0x0F};
    return options;
}

// The summary, after the cards' lines; every line before it carries its port.
wxString summaryOf(const wxString& out)
{
    // The searched text starts with the line break of the empty line above the summary, so the
    // returned summary starts with that break too, and comparisons with the whole text must
    // include it.
    const int at = out.Find("\nSummary:\n");
    // An ASSERT cannot stand here, because it returns without a value and this function has one to
    // return. Where the summary is missing, Find gives -1 and std::max turns it into 0: no line is
    // checked and the whole output is returned.
    EXPECT_NE(at, wxNOT_FOUND) << out;
    // The '\0' turns off wxSplit's escape character. With the default, a backslash in the output
    // would be taken as an escape and change the lines.
    for (const wxString& line : wxSplit(out.Left(static_cast<size_t>(std::max(at, 0))), '\n', '\0')) {
        // The part before the summary ends in a line break, so the split leaves an empty last
        // entry that has no port to carry.
        if (!line.empty()) {
            EXPECT_TRUE(line.StartsWith("COM")) << line;
        }
    }
    return out.Mid(static_cast<size_t>(std::max(at, 0)));
}

// GoogleTest builds a new fixture for each test, so cards, their fields and their flash never
// carry over from one test to the next. Within one test they do: several runs against the same
// ports meet the same cards.
class ManyCardsTest : public ::testing::Test
{
protected:
    SimulatedPorts ports;
    TempDir files;
};

} // namespace

// Four cards cover four ends of an update: verified, wrong signature, a block without an answer,
// and programmed but not verified. The run must finish them all and return the highest exit code.
TEST_F(ManyCardsTest, UpdateGoesOnWhereOneCardFailsAndTheSummaryNamesIt)
{
    ports.addCard(1);
    ports.addCard(2, otherSignature());
    // The first A block is acknowledged and the second is not, so the failure falls after the
    // erase. Blocks are 256 bytes apart, which puts block 2 at (2 - 1) * 256 = 0x00100, the
    // address in the summary below.
    ports.addCard(3).setFaults(std::vector<std::string>{"no-reply=A@2"});
    // 3F is '?', the answer of a card that does not know the command. The update still counts as
    // OK, but the summary has to say that the image was not verified.
    ports.addCard(4).setFaults(std::vector<std::string>{"reply=x:3F"});
    const wxString frw = writeFile(files, "update.frw", simFirmwareFile());
    // A range and a second --port add up to one list: COM1 to COM4.
    const CliRun run = runCli(ports.folder(), {"--port", "1-3", "--port", "4", "update", path(frw)});

    EXPECT_EQ(run.exitCode, 6) << "the highest of 6 (signature) and 4 (no acknowledgement)\n" << run.out << run.err;
    // finishResult holds the character the card was sent at the end of its session: '0' for
    // success, '1' for failure. A card that never got that far keeps the number 0, which is not
    // the character '0'.
    EXPECT_EQ(ports.card(1).state().finishResult, '0');
    EXPECT_EQ(ports.card(4).state().finishResult, '0') << "a failing card does not stop the others";
    EXPECT_NE(run.out.Find("COM4: Device firmware updated successfully!"), wxNOT_FOUND) << run.out;
    EXPECT_NE(run.out.Find("COM2: Checking device signature: FAILED!"), wxNOT_FOUND) << run.out;

    const wxString summary = summaryOf(run.out);
    EXPECT_NE(summary.Find("COM1  OK"), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find("COM2  FAILED (exit code 6): Device signature 1E 95 0F, the file expects 1E 97 05; "
                           "boot version 1.0.2\n"),
              wxNOT_FOUND)
        << summary;
    EXPECT_NE(summary.Find("COM3  FAILED (exit code 4): Block 2 of 16 (flash address 0x00100) was not "
                           "acknowledged: the card did not answer; boot version 1.0.2; the card is erased: run the update "
                           "again\n"),
              wxNOT_FOUND)
        << summary;
    EXPECT_NE(summary.Find("COM4  OK, not verified: the card cannot check the image\n"), wxNOT_FOUND) << summary;
}

// COM1 takes the text, COM2 refuses it and COM5 has no card behind it. The two failures have
// different codes, so the test also shows that 4 wins over 3 although COM5 comes last.
TEST_F(ManyCardsTest, WriteReportsEachCardAndTheMissingOne)
{
    ports.addCard(1);
    ports.addCard(2).setFaults(std::vector<std::string>{"nak=OF0W"});
    const CliRun run = runCli(ports.folder(), {"--port", "1,2,5", "write", "--verify", "name=Line 4"});

    EXPECT_EQ(run.exitCode, 4) << "4 (not acknowledged) over 3 (COM5 cannot be opened)\n" << run.out << run.err;
    EXPECT_EQ(ports.card(1).state().fields[0], "Line 4");
    EXPECT_NE(run.out.Find("COM1: Read back: the card holds what was written."), wxNOT_FOUND) << run.out;
    // A card's problem goes to standard error with its port in front, and again into the summary
    // on standard output, so each stream can be read alone.
    EXPECT_NE(run.err.Find("varnocfg-cli: COM5: COM5 cannot be opened"), wxNOT_FOUND) << run.err;
    const wxString summary = summaryOf(run.out);
    EXPECT_NE(summary.Find("COM2  FAILED (exit code 4): "), wxNOT_FOUND) << summary;
    EXPECT_NE(summary.Find("COM5  FAILED (exit code 3): "), wxNOT_FOUND) << summary;
}

// The range is written with port names and the single port as a bare number, and both forms may
// stand in one list. COM3 has no card, so the document must hold a failed entry beside two good
// ones.
TEST_F(ManyCardsTest, JsonHoldsOneObjectPerCard)
{
    ports.addCard(1);
    ports.addCard(2);
    const CliRun run = runCli(ports.folder(), {"--json", "--port", "COM1-COM2,3", "read"});

    EXPECT_EQ(run.exitCode, 3) << run.err;
    // How long each card took differs from run to run: a number, taken out before the
    // comparison.
    Json document = Json::parse(run.out.utf8_string());
    for (Json& entry : document["cards"]) {
        EXPECT_TRUE(entry["seconds"].is_number()) << run.out;
        entry.erase("seconds");
    }
    // Both cards are made with the default options, so model, serial number and empty fields are
    // the same and one text serves for both. The values at its end are null because a read uses no
    // firmware file, did not fail here and was run without --record.
    const std::string card = "\"output\":{\"model\":\"VARNO HT-40\","
                             "\"serial\":\"SIM-000001\",\"fields\":{\"name\":\"\",\"address1\":\"\",\"address2\":\"\","
                             "\"address3\":\"\",\"address4\":\"\",\"address5\":\"\",\"internet1\":\"\",\"internet2\":\"\"}},"
                             "\"model\":\"VARNO HT-40\",\"serial\":\"SIM-000001\",\"file\":null,\"fileCrc\":null,"
                             "\"fileSha256\":null,\"details\":null,\"recorded\":null}";
    const std::string folder = path(ports.folder());
    // Comparing the dumped text rather than single values also pins the set of keys and their
    // order, so a key that is added, renamed or moved fails here.
    EXPECT_EQ(document.dump() + "\n",
              "{\"cards\":["
              "{\"port\":\"COM1\",\"device\":\"" + folder + "/ports/com1\",\"result\":\"ok\",\"exitCode\":0,"
              "\"problem\":null,\"verified\":null," + card + ","
              "{\"port\":\"COM2\",\"device\":\"" + folder + "/ports/com2\",\"result\":\"ok\",\"exitCode\":0,"
              "\"problem\":null,\"verified\":null," + card + ","
              "{\"port\":\"COM3\",\"device\":\"" + folder + "/ports/com3\",\"result\":\"failed\",\"exitCode\":3,"
              "\"problem\":\"Error connecting to the electronic card! Communication port not available. COM3 cannot "
              "be opened; \\\"varnocfg-cli ports\\\" tells why.\",\"verified\":null,\"output\":null,\"model\":null,"
              "\"serial\":null,\"file\":null,\"fileCrc\":null,\"fileSha256\":null,\"details\":null,\"recorded\":null}],"
              "\"exitCode\":3,\"ok\":2,\"okUnverified\":0,\"failed\":1,\"interrupted\":0,\"missing\":0}\n");
}

// The whole list is checked before any port is used: the run ends with code 2, prints nothing on
// standard output, and COM3 keeps its empty name instead of "X".
TEST_F(ManyCardsTest, APortGivenTwiceIsRefusedBeforeAnythingIsSent)
{
    ports.addCard(3);
    // The first list repeats COM3 across two options, since 1-4 includes it; the second repeats it
    // inside one option under two spellings.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--port", "3", "--port", "1-4", "write", "name=X"},
          std::vector<std::string>{"--port", "COM3,3", "write", "name=X"}}) {
        const CliRun run = runCli(ports.folder(), arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.Find("--port names COM3 more than once."), wxNOT_FOUND) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ports.card(3).state().fields[0], "");
}

// A mistake in the arguments or a file the cards need is said once, in one line, before any
// card is touched; with --json the document of no cards holds it.
TEST_F(ManyCardsTest, AMistakeIsSaidOnceBeforeAnyCardIsTouched)
{
    for (int n = 3; n <= 6; ++n)
        ports.addCard(static_cast<uint8_t>(n));
    const std::string frw = path(writeFile(files, "update.frw", simFirmwareFile()));
    const std::string missing = path(files.file("missing.frw"));
    // This file exists and can be read but is no firmware file, so it must be refused for its
    // content, unlike the missing one.
    const std::string broken = path(writeFile(files, "broken.frw", std::vector<uint8_t>(40, 0x78)));
    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        // Text that must appear in standard error and, with --json, also in the document's
        // "error".
        const char* said;
    };
    // Code 2 stands for a mistake in the arguments and 5 for a file the command needs but cannot
    // use. The last two rows name existing files and still end with 2, because there the file is
    // wrong as the target of --trace.
    const std::vector<Case> cases = {
        {{"--port", "3-6", "write", "name=" + std::string(25, 'n')}, 2, "name"},
        {{"--port", "3-6", "write", "colour=red"}, 2, "Unknown field \"colour\""},
        {{"--port", "3-6", "write", "name=\xE2\x82\xAC\xE6\xBC\xA2"}, 2, "cannot hold"},
        {{"--port", "3-6", "write", "--from", missing}, 5, "missing.frw"},
        {{"--port", "3-6", "update", missing}, 5, "missing.frw"},
        {{"--port", "3-6", "update", broken}, 5, "broken.frw"},
        {{"--port", "3-6", "update", "--bogus", frw}, 2, "unknown argument \"--bogus\""},
        {{"--port", "3-6", "update", "--require-verified", "--require-verified", frw}, 2, "more than once"},
        {{"--port", "3-6", "read", "extra"}, 2, "unknown argument \"extra\""},
        {{"--port", "", "update", frw}, 2, "--port is empty"},
        {{"--port", "3,,4", "update", frw}, 2, "empty item"},
        {{"--port", "3-6", "--record", "a.csv", "--record", "b.csv", "read"}, 2, "--record is given more than once"},
        {{"--port", "3-6", "--station", "a", "--station=b", "read"}, 2, "--station is given more than once"},
        {{"update", "--all", "--expect", "0", frw}, 2, "--expect"},
        {{"update", "--all", missing}, 5, "missing.frw"},
        {{"--port", "3-6", "--trace", frw, "update", frw}, 2, "a file of the command"},
        {{"--port", "3-6", "--trace", broken, "read"}, 2, "not a wire log"},
    };
    for (const Case& c : cases) {
        for (const bool json : {false, true}) {
            std::vector<std::string> arguments = c.arguments;
            if (json)
                arguments.insert(arguments.begin(), "--json");
            const CliRun run = runCli(ports.folder(), arguments);
            const std::string named = arguments[arguments.size() - 1] + " " + (json ? "(json)" : "");
            EXPECT_EQ(run.exitCode, c.exitCode) << named << "\n" << run.out << run.err;
            EXPECT_TRUE(run.err.Contains(c.said)) << named << "\n" << run.err;
            // Four ports are named in most rows, yet exactly one line break may come out: a check
            // made once per card would print four lines.
            EXPECT_EQ(run.err.Freq('\n'), 1u) << named << "\n" << run.err;
            if (!json) {
                EXPECT_EQ(run.out, "") << named;
                continue;
            }
            // With false as the last argument the parser returns a discarded value instead of
            // throwing. The ASSERT below then stops the test and shows the output, before the
            // lookups that need an object.
            const Json document = Json::parse(run.out.utf8_string(), nullptr, false);
            ASSERT_TRUE(document.is_object()) << named << "\n" << run.out;
            EXPECT_TRUE(document["cards"].empty()) << run.out;
            EXPECT_TRUE(wxString::FromUTF8(document["error"].get<std::string>()).Contains(c.said)) << run.out;
        }
    }
    // The same four cards stand through all 34 runs, 17 cases with and without --json, so one
    // check at the end covers them all.
    for (int n = 3; n <= 6; ++n) {
        EXPECT_EQ(ports.card(static_cast<uint8_t>(n)).state().fields[0], "");
        EXPECT_EQ(ports.card(static_cast<uint8_t>(n)).state().finishResult, 0) << "COM" << n << " was updated";
    }
}

// Ports are compared by the device they lead to, not by the text given. Each list below reaches
// COM3 twice under different names, and the run must end before "X" is written.
TEST_F(ManyCardsTest, OneDeviceUnderTwoNamesIsRefusedAsAPortGivenTwice)
{
    ports.addCard(3);
    const std::string link = path(ports.folder()) + "/ports/com3";
    const wxString device = resolvedDevicePath(link);
    // This link points at the path of COM3 in the simulated folder, so it has to be followed to
    // its end before the two names can be seen to be one device.
    const std::string second = path(files.file("second-name"));
    ASSERT_EQ(symlink(link.c_str(), second.c_str()), 0);
    for (const std::vector<std::string>& list : {std::vector<std::string>{"--port", "3," + path(device)},
                                                 std::vector<std::string>{"--port", link, "--port", second},
                                                 std::vector<std::string>{"--port", "COM3,\\\\.\\COM3"}}) {
        std::vector<std::string> arguments = list;
        arguments.insert(arguments.end(), {"write", "name=X"});
        const CliRun run = runCli(ports.folder(), arguments);
        EXPECT_EQ(run.exitCode, 2) << list[1];
        EXPECT_TRUE(run.err.Contains("more than once")) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ports.card(3).state().fields[0], "");
}

TEST_F(ManyCardsTest, AListThatIsNoPortIsAUsageError)
{
    // In turn: an empty item after the comma, a range that runs backwards, a range that goes too
    // far, and a word that is no port. No cards are added, so a list accepted by mistake would end
    // with 3 for a port that cannot be opened, not with 2.
    for (const char* list : {"3,", "5-2", "1-300", "x"}) {
        const CliRun run = runCli(ports.folder(), {"--port", list, "read"});
        EXPECT_EQ(run.exitCode, 2) << list;
    }
}

// With --all the program looks for the cards itself. A port that stays silent or is held elsewhere
// is named in the summary, but is no failure unless --expect asks for more cards than were
// updated.
TEST_F(ManyCardsTest, UpdateAllProgramsEveryCardWhoseBootloaderAnswersAndNamesThePortsWithoutOne)
{
    ports.addCard(2);
    ports.addCard(3).setFaults(std::vector<std::string>{"silent"});
    ports.addCard(4);
    ports.addCard(5);
    // Another program holds COM4: this test, with the device open.
    const int held = open((path(ports.folder()) + "/ports/com4").c_str(), O_RDWR | O_NOCTTY);
    // The descriptor stays open over both runs, because both expect COM4 to be reported as held.
    ASSERT_GE(held, 0);
    const wxString frw = writeFile(files, "update.frw", simFirmwareFile());
    const CliRun run = runCli(ports.folder(), {"update", "--all", path(frw)});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(ports.card(2).state().finishResult, '0');
    EXPECT_EQ(ports.card(5).state().finishResult, '0');
    EXPECT_TRUE(run.out.StartsWith("Scanning COM ports...\n")) << run.out;
    // The "Scanning COM ports..." line belongs to no card and would fail summaryOf's check for a
    // port, so it is cut off first.
    const wxString summary = summaryOf(run.out.AfterFirst('\n'));
    // The text holds this test program's own name and process number, so the expectation depends
    // on the executable being called cli_tests.
    const wxString holder = wxString::Format("held by another process: cli_tests (process %ld)", long(getpid()));
    EXPECT_EQ(summary, "\nSummary:\n  COM2  OK\n  COM3  no card answered\n  COM4  " + holder + "\n  COM5  OK\n");
    EXPECT_EQ(run.err, "") << "nothing reaches standard error after the summary";

    // Fewer cards than expected: the line learns it from the summary and the exit code.
    const CliRun expecting = runCli(ports.folder(), {"--json", "update", "--all", "--expect", "3", path(frw)});
    close(held);
    // No card failed here. The code 4 comes from the count alone: two cards updated where three
    // were expected.
    EXPECT_EQ(expecting.exitCode, 4) << expecting.out << expecting.err;
    const Json document = Json::parse(expecting.out.utf8_string());
    // Only the ports whose bootloader answered are listed as cards; COM3 and COM4 appear in
    // unansweredPorts with their reasons.
    EXPECT_EQ(document["cards"].size(), 2u);
    EXPECT_EQ(document["expectedCards"], 3);
    EXPECT_EQ(document["unansweredPorts"].dump(),
              "[{\"port\":\"COM3\",\"device\":\"" + path(ports.folder()) + "/ports/com3\",\"reason\":\"no card "
              "answered\"},{\"port\":\"COM4\",\"device\":\"" + path(ports.folder()) + "/ports/com4\",\"reason\":\"" +
              std::string(holder.utf8_str()) + "\"}]");
    EXPECT_EQ(expecting.err, "");
}

// --expect counts successful updates, not cards found. COM2 answers the scan but fails on its
// signature, so three cards are found and two count.
TEST_F(ManyCardsTest, ExpectSaysHowManyCardsOfThoseExpectedWereUpdated)
{
    ports.addCard(1);
    ports.addCard(2, otherSignature());
    ports.addCard(3);
    const wxString frw = writeFile(files, "update.frw", simFirmwareFile());
    struct Case
    {
        const char* expected;
        int exitCode;
        const char* line;
    };
    // With "2" the expectation is met, yet the run ends with 6 because COM2 failed. With "3" and
    // "4" the shortfall alone would give 4, and the higher 6 stays.
    for (const Case& c : {Case{"2", 6, "  2 of 2 expected cards updated successfully.\n"},
                          Case{"3", 6, "  FAILED: 2 of 3 expected cards updated successfully.\n"},
                          Case{"4", 6, "  FAILED: 2 of 4 expected cards updated successfully.\n"}}) {
        const CliRun run = runCli(ports.folder(), {"update", "--all", "--expect=" + std::string(c.expected), path(frw)});
        EXPECT_EQ(run.exitCode, c.exitCode) << "the failed card's code stays the highest\n" << run.out;
        EXPECT_TRUE(summaryOf(run.out.AfterFirst('\n')).EndsWith(c.line)) << run.out;
    }
    // COM2 now gives no answer at all, so no update fails and the shortfall of one card decides
    // the exit code.
    ports.card(2).setFaults(std::vector<std::string>{"silent"});
    const CliRun missing = runCli(ports.folder(), {"update", "--all", "--expect", "3", path(frw)});
    EXPECT_EQ(missing.exitCode, 4) << "a card that did not come up\n" << missing.out;
    EXPECT_TRUE(missing.out.EndsWith("  COM2  no card answered\n  COM3  OK\n  FAILED: 2 of 3 expected cards updated "
                                     "successfully.\n"))
        << missing.out;

    // In turn: a count of zero, a missing count, so that the file name is taken for it, and a
    // count without --all.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"update", "--all", "--expect", "0", path(frw)},
                                                  std::vector<std::string>{"update", "--all", "--expect", path(frw)},
                                                  std::vector<std::string>{"update", "--expect", "2", path(frw)}}) {
        const CliRun run = runCli(ports.folder(), wrong);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_TRUE(run.err.Contains("--expect")) << run.err;
    }
}

TEST_F(ManyCardsTest, ReadPrintsEachCardsLinesTogetherInPortOrder)
{
    // The first card answers late: its lines still come first, and whole.
    ports.addCard(1).setFaults(std::vector<std::string>{"delay=MDLR:300"});
    ports.addCard(2);
    ports.addCard(3);
    const CliRun run = runCli(ports.folder(), {"--port", "1-3", "read"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The cut falls before both line breaks in front of the summary, so the split leaves no empty
    // entry at the end to upset the count.
    const wxArrayString lines = wxSplit(run.out.Left(static_cast<size_t>(run.out.Find("\n\nSummary:"))), '\n', '\0');
    ASSERT_EQ(lines.size() % 3, 0u) << run.out;
    const size_t each = lines.size() / 3;
    for (size_t k = 0; k < lines.size(); ++k)
        EXPECT_TRUE(lines[k].StartsWith(wxString::Format("COM%zu: ", k / each + 1))) << run.out;
}

TEST_F(ManyCardsTest, OneTraceFileCarriesEveryCardEachLineWithItsPort)
{
    ports.addCard(1);
    ports.addCard(2);
    const wxString trace = files.file("wire.txt");
    const CliRun run = runCli(ports.folder(), {"--trace", path(trace), "--port", "1,2", "read"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    wxString log;
    wxFFile(trace).ReadAll(&log);
    // The last line break is dropped first, as it would otherwise add an empty line without a
    // port.
    const wxArrayString lines = wxSplit(log.BeforeLast('\n'), '\n', '\0');
    ASSERT_GT(lines.size(), 2u);
    // Indexed by port number, so entry 0 stays unused.
    int sentTo[3] = {};
    // The first line of the log is not an event and carries no port, so the check begins with the
    // second.
    for (size_t i = 1; i < lines.size(); ++i) {
        // The first 12 characters of an event line stand before the port and are skipped. A change
        // in the width of that part has to be followed here.
        const wxString event = lines[i].Mid(12);
        EXPECT_TRUE(event.StartsWith("COM1 ") || event.StartsWith("COM2 ")) << lines[i];
        for (int n = 1; n <= 2; ++n)
            sentTo[n] += event.StartsWith(wxString::Format("COM%d >", n)) ? 1 : 0;
    }
    // Both ports must have sent something; the check in the loop alone would pass with a log of
    // one card.
    EXPECT_GT(sentTo[1], 0);
    EXPECT_GT(sentTo[2], 0);
}

// A line's script reads the verdict beside the cards, and sorts the failed updates by where
// they stopped: a block the bootloader refused ('?'), one it never answered, a line lost.
TEST_F(ManyCardsTest, TheDocumentCarriesTheRunsVerdictAndWhereEachFailedUpdateStopped)
{
    ports.addCard(1);
    ports.addCard(2).setFaults(std::vector<std::string>{"reply=x:3F"});
    ports.addCard(3).setFaults(std::vector<std::string>{"no-reply=A@2"});
    ports.addCard(4).setFaults(std::vector<std::string>{"reply=A@3:3F"});
    ports.addCard(5).setFaults(std::vector<std::string>{"hangup=A@4"});
    const wxString frw = writeFile(files, "update.frw", simFirmwareFile());
    const std::string sha256 = sha256sumOf(frw);
    const CliRun run = runCli(ports.folder(), {"--json", "--port", "1-5", "update", path(frw)});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    const Json document = Json::parse(run.out.utf8_string());
    EXPECT_EQ(document["exitCode"], 4);
    // The document counts verified and unverified updates apart: 1 + 1 + 3 makes the five cards.
    // COM2 is in okUnverified and not in ok.
    EXPECT_EQ(document["ok"], 1);
    EXPECT_EQ(document["okUnverified"], 1);
    EXPECT_EQ(document["failed"], 3);
    EXPECT_EQ(document["interrupted"], 0);
    EXPECT_EQ(document["missing"], 0);
    const Json& cards = document["cards"];
    ASSERT_EQ(cards.size(), 5u) << run.out;
    for (const Json& card : cards) {
        EXPECT_EQ(card["file"], path(frw));
        EXPECT_EQ(card["fileCrc"].get<std::string>().size(), 6u);
        EXPECT_EQ(card["fileSha256"], sha256);
        EXPECT_EQ(card["output"]["fileSha256"], sha256) << "the update's own document names it too";
        EXPECT_GT(card["seconds"].get<double>(), 0);
        EXPECT_TRUE(card["recorded"].is_null());
    }
    // Details tell where a failed update stopped, so they stay null for the two cards that were
    // programmed to the end.
    EXPECT_TRUE(cards[0]["details"].is_null());
    EXPECT_TRUE(cards[1]["details"].is_null()) << "unverified, not failed";
    // The address is (block - 1) * 256: block 2 gives 256, block 3 gives 512 and block 4 gives
    // 768. The kind keeps apart no answer, the answer '?' and a lost line.
    const Json stops[] = {{{"block", 2}, {"address", 256}, {"kind", "silent"}},
                          {{"block", 3}, {"address", 512}, {"kind", "refused"}},
                          {{"block", 4}, {"address", 768}, {"kind", "unplugged"}}};
    // The first two cards did not fail, so the stops begin at cards[2], which is COM3.
    for (size_t k = 0; k < std::size(stops); ++k)
        EXPECT_EQ(cards[k + 2]["details"], stops[k]) << cards[k + 2];
}

// Two cards are updated and three expected, so missing is 3 - 2 = 1. It is a count of its own, and
// it brings the exit code to 4 although every card found is ok.
TEST_F(ManyCardsTest, TheVerdictCountsTheCardsThatExpectMissed)
{
    ports.addCard(1);
    ports.addCard(3);
    const wxString frw = writeFile(files, "update.frw", simFirmwareFile());
    const CliRun run = runCli(ports.folder(), {"--json", "update", "--all", "--expect", "3", path(frw)});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    const Json document = Json::parse(run.out.utf8_string());
    EXPECT_EQ(document["ok"], 2) << run.out;
    EXPECT_EQ(document["missing"], 1);
    EXPECT_EQ(document["exitCode"], 4);
}

// --sha256 pins the one file a line programs: any other is refused before a card is touched,
// on one port, on several and with --all; a pin that is no SHA-256 is a usage error.
TEST_F(ManyCardsTest, APinnedFileIsTheOnlyOneProgrammed)
{
    ports.addCard(1);
    ports.addCard(2);
    const wxString frw = writeFile(files, "update.frw", simFirmwareFile());
    const std::string sha256 = sha256sumOf(frw);
    // A valid firmware file of another size gives a well-formed digest, so the refusal can only
    // come from the mismatch and not from the form of the pin.
    const std::string other = sha256sumOf(writeFile(files, "other.frw", simFirmwareFile(2048)));
    const std::vector<std::string> refused[] = {
        {"--port", "1", "update", "--sha256", other, path(frw)},
        {"--port", "1,2", "update", "--sha256=" + other, path(frw)},
        {"--json", "update", "--all", "--sha256", other, path(frw)},
    };
    for (const std::vector<std::string>& words : refused) {
        const CliRun run = runCli(ports.folder(), words);
        EXPECT_EQ(run.exitCode, 5) << words[1] << "\n" << run.out << run.err;
        EXPECT_EQ(run.err.Freq('\n'), 1u) << run.err;
        // The one line names the file, the digest it has and the digest that was asked for.
        EXPECT_TRUE(run.err.Contains(frw) && run.err.Contains(sha256) && run.err.Contains(other)) << run.err;
    }
    const CliRun json = runCli(ports.folder(), refused[2]);
    EXPECT_EQ(Json::parse(json.out.utf8_string())["exitCode"], 5) << json.out;
    for (const int card : {1, 2}) {
        EXPECT_EQ(ports.card(card).state().finishResult, 0) << "COM" << card << " was not touched";
        // The flash equals that of a fresh CardState, so the card was not even erased before the
        // refusal.
        EXPECT_EQ(ports.card(card).state().flash, varnosim::CardState().flash);
    }

    // In turn: too short, one character too long, and the right length of 64 with a "g", which is
    // no hexadecimal digit.
    for (const std::string& malformed : {std::string("abc"), sha256 + "0", sha256.substr(1) + "g"}) {
        const CliRun run = runCli(ports.folder(), {"--port", "1", "update", "--sha256", malformed, path(frw)});
        EXPECT_EQ(run.exitCode, 2) << malformed << "\n" << run.err;
        EXPECT_TRUE(run.err.Contains("--sha256")) << run.err;
    }

    // The first row gives the digest in capitals, as the comparison must not depend on case.
    const std::vector<std::string> matching[] = {
        {"--port", "1", "update", "--sha256", wxString(sha256).Upper().utf8_string(), path(frw)},
        {"--port", "1,2", "update", "--sha256=" + sha256, path(frw)},
    };
    for (const std::vector<std::string>& words : matching) {
        const CliRun run = runCli(ports.folder(), words);
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    }
    // Only the second row reaches COM2, so its '0' shows that the pinned file was programmed on
    // several ports too.
    EXPECT_EQ(ports.card(2).state().finishResult, '0');
}
