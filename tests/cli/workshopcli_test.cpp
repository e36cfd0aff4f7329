// varnocfg-cli read and write, run as a technician would, against simulated cards.
#include "json/json.h"
#include "tests/cli/runcli.h"
#include "tests/firmware/updatefixture.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <array>

namespace {

using Fields = std::array<std::string, varnosim::kFieldCount>;

// Arguments and the simulator's options take byte strings, so wx paths are converted to the file
// system's encoding.
std::string path(const wxString& p)
{
    return std::string(p.fn_str());
}

// Output is compared as UTF-8 bytes, since the expected literals hold characters such as à in that
// form.
std::string utf8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// Decodes as UTF-8, so the length counts characters; it equals the size in bytes only for plain
// ASCII files such as the oversized settings below.
wxString contents(const wxString& file)
{
    wxString text;
    wxFFile(file).ReadAll(&text, wxConvUTF8);
    return text;
}

// On the card, values are ISO 8859-1 bytes: "\xE0" is à.
const Fields kRossi = {"Officina \"Rossi\"", "Via Roma 1", "", "20100 Milano", "Citt\xE0 alta", "",
                       "www.rossi.it", "info@rossi.it"};
// Every field has a value, and no two are alike, so a field that was overwritten, emptied or
// swapped with another shows in a comparison with the whole array.
const Fields kOld = {"old name", "old 1", "old 2", "old 3", "old 4", "old 5", "old web 1", "old web 2"};

class WorkshopCliTest : public ::testing::Test
{
protected:
    // The input file becomes the program's standard input, which the test of write --from - uses;
    // the other tests leave it empty.
    CliRun run(const std::vector<std::string>& words, const wxString& input = "/dev/null")
    {
        return runCli(ports.folder(), words, {}, input);
    }

    // Puts a card with the given field values on port n and returns the simulator, so that a test
    // can set faults before the run and look at the card's state after it. The trace here is the
    // simulated card's own log, not the one the program writes for --trace.
    varnosim::Simulator& addCard(int n, const Fields& fields, const wxString& trace = wxString())
    {
        varnosim::Options options;
        for (size_t i = 0; i < fields.size(); ++i)
            options.fields[i] = fields[i];
        options.tracePath = path(trace);
        return ports.addCard(n, options);
    }

    // Replaces a file of the same name and closes it before returning, so a test can write the
    // same name again for its next run.
    wxString write(const wxString& name, const std::string& text)
    {
        wxFFile(dir.file(name), "wb").Write(text.data(), text.size());
        return dir.file(name);
    }

    // The window's settings file beside the program.
    void settings(const wxString& text) { wxFFile(ports.folder() + "/varnocfg.ini", "w").Write(text); }

    TempDir dir;
    SimulatedPorts ports;
};

TEST_F(WorkshopCliTest, ReadPrintsTheCardAsTextAndAsJson)
{
    addCard(1, kRossi);
    // No port is named and there is no settings file, so the default COM1 is read.
    const CliRun text = run({"read"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // The whole text is compared, so the layout counts too: values start in column 17, and an
    // empty field keeps its line with the padding after the name. The card's byte E0 comes out as
    // à in UTF-8.
    EXPECT_EQ(utf8(text.out), "Model:          VARNO HT-40\n"
                        "Serial Number:  SIM-000001\n"
                        "name            Officina \"Rossi\"\n"
                        "address1        Via Roma 1\n"
                        "address2        \n"
                        "address3        20100 Milano\n"
                        "address4        Città alta\n"
                        "address5        \n"
                        "internet1       www.rossi.it\n"
                        "internet2       info@rossi.it\n");

    // One card, as many: the cards' document, the card's object under "output".
    const CliRun json = run({"read", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err;
    // How long the card took differs from run to run: up to it, and after it, exactly.
    const std::string out = utf8(json.out);
    // Everything up to the number of seconds, with the order of the members fixed. A read leaves
    // the members about verification and the file null, and the model and serial stand both in the
    // card's output and beside it.
    const std::string until = "{\"cards\":[{\"port\":\"COM1\",\"device\":\"" + path(ports.folder()) + "/ports/com1\","
                        "\"result\":\"ok\",\"exitCode\":0,\"problem\":null,\"verified\":null,"
                        "\"output\":{\"model\":\"VARNO HT-40\",\"serial\":\"SIM-000001\",\"fields\":{"
                        "\"name\":\"Officina \\\"Rossi\\\"\",\"address1\":\"Via Roma 1\",\"address2\":\"\","
                        "\"address3\":\"20100 Milano\",\"address4\":\"Città alta\",\"address5\":\"\","
                        "\"internet1\":\"www.rossi.it\",\"internet2\":\"info@rossi.it\"}},\"model\":\"VARNO HT-40\","
                        "\"serial\":\"SIM-000001\",\"file\":null,\"fileCrc\":null,\"fileSha256\":null,\"seconds\":";
    const std::string after = ",\"details\":null,\"recorded\":null}],\"exitCode\":0,\"ok\":1,\"okUnverified\":0,"
                              "\"failed\":0,\"interrupted\":0,\"missing\":0}\n";
    EXPECT_EQ(out.substr(0, until.size()), until);
    // Without this the subtraction in the next check could wrap around on a short output, and
    // substr would throw instead of giving a readable failure.
    ASSERT_GT(out.size(), after.size());
    EXPECT_EQ(out.substr(out.size() - after.size()), after) << out;
}

// A script reads a failed card as it reads a good one: the same document, with why.
TEST_F(WorkshopCliTest, JsonIsPrintedAlsoWhenTheOneCardFails)
{
    addCard(1, kOld).setFaults(std::vector<std::string>{"silent"});
    // The option stands before the command here and after it in the test above; both orders are
    // accepted.
    const CliRun read = run({"--json", "read"});
    EXPECT_EQ(read.exitCode, 4);
    // The document is parsed although the run failed: standard output holds the JSON alone, and
    // the message for people goes to standard error.
    const Json cards = Json::parse(read.out.utf8_string())["cards"];
    ASSERT_EQ(cards.size(), 1u) << read.out;
    EXPECT_EQ(cards[0]["port"], "COM1");
    EXPECT_EQ(cards[0]["result"], "failed");
    EXPECT_EQ(cards[0]["exitCode"], 4);
    // The same two sentences as on standard error, joined here by a space where the text output
    // has a line end.
    EXPECT_EQ(cards[0]["problem"], "Error connecting to the electronic card! Check that the card is powered on and "
                                   "connected to the serial cable.");
    EXPECT_TRUE(cards[0]["output"].is_null());
    EXPECT_EQ(read.err, "varnocfg-cli: Error connecting to the electronic card!\n"
                        "Check that the card is powered on and connected to the serial cable.\n")
        << "unprefixed, as without --json";

    // A usage error also gives a document, with an empty list of cards and the reason in a member
    // "error".
    const CliRun usage = run({"--json", "write", "colour=red"});
    EXPECT_EQ(usage.exitCode, 2);
    const Json refused = Json::parse(usage.out.utf8_string());
    EXPECT_TRUE(refused["cards"].empty()) << "no card was touched: " << usage.out;
    // rfind with position 0 can match only at the very beginning, so this asks whether the message
    // starts with the text.
    EXPECT_EQ(refused["error"].get<std::string>().rfind("Unknown field \"colour\"", 0), 0u) << usage.out;
}

// A field that would retitle and clear the terminal is shown with its control characters
// spelt out; JSON escapes them its own way.
TEST_F(WorkshopCliTest, ReadShowsControlCharactersOfTheCardSpeltOut)
{
    // The other six fields keep harmless values. The literal for the first one is split after \x81
    // because a hex escape takes in every hex digit that follows, and the 31 of 31m would become
    // part of it.
    Fields hostile = kOld;
    // 0x81 is one of the bytes code page 1252 leaves as a C1 control.
    hostile[0] = "\x1B]0;owned\x07\x1B[2J\x81" "31m";
    // Backspace, form feed and DEL: the first two have short escapes of their own in JSON, and the
    // third needs no escape there.
    hostile[1] = "\x08\x0C\x7F";
    addCard(1, hostile);
    const CliRun text = run({"read"});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    // Each control character becomes a backslash, an x and two hex digits, while printable
    // characters stay: the byte 81 followed by 31m reads \x8131m.
    EXPECT_TRUE(text.out.Contains("\nname            \\x1B]0;owned\\x07\\x1B[2J\\x8131m\n")) << text.out;
    // The escape character itself must not reach the terminal anywhere in the output, not only in
    // the name line.
    EXPECT_FALSE(text.out.Contains("\x1B"));

    const CliRun json = run({"read", "--json"});
    EXPECT_TRUE(json.out.Contains("\"name\":\"\\u001b]0;owned\\u0007\\u001b[2J")) << json.out;
    // Backspace and form feed as every other control character; DEL is no control character in JSON.
    EXPECT_TRUE(json.out.Contains("\"address1\":\"\\u0008\\u000c\x7F\"")) << json.out;
}

// 2 MiB of settings would take seconds to parse at every access: the defaults (COM1) serve.
TEST_F(WorkshopCliTest, AnOversizedSettingsFileIsSaidOnceAndLeftAlone)
{
    // The file names port 2 but the only card is on port 1, so the read can succeed only if the
    // file was really ignored. With over 2 MiB it is well above the limit of 1024 KiB that the
    // message names.
    const std::string huge = "[Communication]\nCOMPort=2\n" + std::string(2 * 1024 * 1024, ';') + "\n";
    settings(huge);
    addCard(1, kOld);
    const CliRun result = run({"read"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The whole of standard error is compared, so a second warning, from another access to the
    // settings, would fail the test.
    EXPECT_EQ(utf8(result.err), "varnocfg-cli: The settings file " + path(ports.folder()) +
                                    "/varnocfg.ini is larger than 1024 KiB: it is not read, and the defaults "
                                    "are used.\n");
    // The file is plain ASCII, so equal lengths mean that it was neither cut nor rewritten to
    // another size.
    EXPECT_EQ(contents(ports.folder() + "/varnocfg.ini").length(), huge.size());
}

// The configured port of the window's settings file, low 8 bits as there: 258 is COM2.
TEST_F(WorkshopCliTest, WriteSendsOnlyTheNamedFieldsInCardOrder)
{
    // The write below names no port, and the only card is on port 2, so the run reaches it only
    // through this setting.
    settings("[Communication]\nCOMPort=258\n");
    varnosim::Simulator& card = addCard(2, kOld);
    const wxString trace = dir.file("wire.log");

    // The fields are given in the reverse of the card's order, address3 before name; the wire log
    // must show them the other way round.
    const CliRun result = run({"--trace", path(trace), "write", "--verify", "address3=Nuova 3", "name=Officina Bianchi"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The second line is printed because of --verify, after the fields were read back from the
    // card.
    EXPECT_EQ(result.out, "Configuration data successfully sent.\nRead back: the card holds what was written.\n");

    // Comparing all eight fields shows that the six not named kept their old values.
    Fields expected = kOld;
    expected[0] = "Officina Bianchi";
    expected[3] = "Nuova 3";
    EXPECT_EQ(card.state().fields, expected);
    const wxString wire = contents(trace);
    // Find gives -1 for a text that is not there, and -1 would pass the comparison of positions
    // below. That is why the first command must be known to be present.
    ASSERT_TRUE(wire.Contains("OF0W")) << wire;
    EXPECT_LT(wire.Find("OF0W"), wire.Find("OF3WNuova 3"));
    // A field that was not named must not be sent at all, not even with the value the card already
    // has; the card's final state alone could not show that.
    for (const char* unsent : {"OF1W", "OF2W", "OF4W", "OF5W", "OF6W", "OF7W"})
        EXPECT_FALSE(wire.Contains(unsent)) << unsent;
}

TEST_F(WorkshopCliTest, ReadJsonPipedIntoWriteCopiesACardToTheNext)
{
    addCard(1, kRossi);
    // The target starts with a value in every field, so the two empty fields of the source must be
    // sent as well for the copy to match.
    varnosim::Simulator& next = addCard(2, kOld);
    const CliRun read = run({"read", "--json"});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // The JSON goes through a file that becomes the standard input of the next run, as a pipe
    // would carry it.
    const wxString copied = write("card.json", std::string(read.out.utf8_str()));

    // The document was read on COM1 and is written to COM2. With a single card in it the port need
    // not match, unlike the files of several cards in the tests below.
    const CliRun written = run({"--port", "2", "write", "--from", "-"}, copied);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    // The comparison covers the accented character too: the byte E0 became UTF-8 in the document
    // and must be one byte again on the card.
    EXPECT_EQ(next.state().fields, kRossi);
}

// "è" typed as "e" and a combining grave is the one character the card holds as 0xE8: it
// counts once toward the 24 and reads back as written.
TEST_F(WorkshopCliTest, AnAccentTypedApartIsOneCharacter)
{
    varnosim::Simulator& card = addCard(1, kOld);
    // Five characters for the word, a space and 18 x make exactly 24, the most a field can hold.
    // Counted with the accent apart there would be 25, and the value would be refused.
    const std::string decomposed = "Caff" "e\xCC\x80 " + std::string(18, 'x');
    const CliRun result = run({"write", "--verify", "name=" + decomposed});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The card holds one byte, E8, for the letter and its accent together.
    EXPECT_EQ(card.state().fields[0], "Caff\xE8 " + std::string(18, 'x'));
}

TEST_F(WorkshopCliTest, AFieldTheCardRefusesIsNoPowerProblem)
{
    // The card answers the command for the second field with a refusal, while the name before it
    // goes through.
    addCard(1, kOld).setFaults(std::vector<std::string>{"nak=OF1W"});
    const CliRun result = run({"write", "name=a", "address1=b"});
    EXPECT_EQ(result.exitCode, 4);
    // The exact text is compared, so the usual advice about power and cable must not appear: a
    // card that answers is switched on and connected.
    EXPECT_EQ(result.err, "varnocfg-cli: The card refused address1 (it answered NAK): the fields before it are on "
                          "the card, the rest were not sent.\n");
}

// With several ports each card takes its own card's fields out of a read of several; a port
// the file has no card for stops the run before any card is written.
TEST_F(WorkshopCliTest, WriteTakesEachPortsOwnCardFromAReadOfSeveral)
{
    varnosim::Simulator& three = addCard(3, kOld);
    varnosim::Simulator& four = addCard(4, kOld);
    // Only the members a write needs: the port of each card and the fields under its output.
    const std::string document = "{\"cards\":["
                                 "{\"port\":\"COM3\",\"output\":{\"fields\":{\"name\":\"Third\"}}},"
                                 "{\"port\":\"COM4\",\"output\":{\"fields\":{\"name\":\"Fourth\"}}}]}";
    const std::string file = path(write("cards.json", document));

    // The file has cards for ports 3 and 4 but not for 5. The run must find that out before it
    // writes to the first of them.
    const CliRun missing = run({"--port", "3,4,5", "--json", "write", "--from", file});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.Contains("cards.json: it holds no card read on COM5.")) << missing.err;
    EXPECT_TRUE(Json::parse(missing.out.utf8_string())["cards"].empty()) << missing.out;
    // Port 3 had its card in the file and comes first in the list, so it would have been written
    // if the ports were checked one at a time.
    EXPECT_EQ(three.state().fields, kOld);

    // The ports are named in the opposite order to the file's, so matching the cards by position
    // would swap the two names.
    const CliRun both = run({"--port", "4,3", "write", "--from", file});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(three.state().fields[0], "Third");
    EXPECT_EQ(four.state().fields[0], "Fourth");

    // A field given on the command line wins over the same field in the file: Again is kept and
    // not Third.
    const CliRun one = run({"--port", "3", "write", "--from", file, "name=Again"});
    EXPECT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(three.state().fields[0], "Again");
}

// The card acknowledges address3 but keeps its old value.
TEST_F(WorkshopCliTest, VerifyReportsWhatTheCardDidNotKeep)
{
    varnosim::Simulator& card = addCard(1, kOld);
    // setFaults reports whether it took the text. If it did not, the card would keep the new value
    // and the run would fail for a reason that is hard to see.
    ASSERT_TRUE(card.setFaults(std::vector<std::string>{"reply=OF3W:06"}));
    const CliRun result = run({"write", "--verify", "name=Nuova", "address3=Via Po 2"});
    EXPECT_EQ(result.exitCode, 6);
    // The fields were sent and acknowledged, so that line is printed, but the line that confirms
    // the read-back is not.
    EXPECT_EQ(result.out, "Configuration data successfully sent.\n");
    // Only the field that differs is listed, with both values; name was kept and is not mentioned.
    EXPECT_EQ(result.err, "varnocfg-cli: Verification failed: the card does not hold what was written.\n"
                          "address3: written \"Via Po 2\", the card holds \"old 3\"\n");
    EXPECT_EQ(card.state().fields[0], "Nuova");
}

TEST_F(WorkshopCliTest, ABadValueOrFileIsRefusedBeforeAnythingIsSent)
{
    // This log is written by the simulated card, so it shows what arrived there whatever the
    // program says about itself.
    const wxString cardTrace = dir.file("card.log");
    varnosim::Simulator& card = addCard(1, kOld, cardTrace);
    // One character more than the 24 a field can hold.
    const std::string overlong(25, 'x');
    // The file is never made. As this path is not the bare word data.json, the loop below leaves
    // it alone and the program meets a missing file.
    const std::string missing = path(dir.file("missing.json"));
    // Each row is one refused command. Where the last word is data.json, the loop writes the row's
    // text to that file and puts the full path in its place. The exit code does not simply follow
    // from where the value came: 25 characters inside a file give 5, but characters the card
    // cannot hold give 2 from a file as well.
    struct
    {
        std::vector<std::string> words;
        std::string file; // written to data.json when not empty
        int exitCode;
        // A part of the expected message. Columns count from 1: in {"fields":{"name":1}} the 1
        // stands in column 19, and a text of 21 characters that breaks off is reported at column
        // 22, the place where the next character was expected.
        const char* message;
    } cases[] = {
        {{"write", "name=" + overlong}, "", 2, "The value for name has 25 characters; the card keeps at most 24."},
        {{"write", "model=VARNO"}, "", 2, "Unknown field \"model\""},
        {{"write", "--verify"}, "", 2, "give FIELD=VALUE"},
        {{"write", "--from", missing}, "", 5, "missing.json: No such file or directory"},
        {{"write", "--from", "data.json"}, "", 5, "data.json: empty"},
        {{"write", "--from", "data.json"}, "\xFF\xFE{}", 5, "data.json: not UTF-8 text"},
        // A surrogate in UTF-8's form: CESU-8, not UTF-8.
        {{"write", "--from", "data.json"}, "{\"fields\":{\"name\":\"\xED\xA0\x80\"}}", 5, "column 20: not UTF-8 text"},
        {{"write", "--from", "data.json"}, "[\"name\"]", 5, "data.json: line 1, column 1: expected \"{\""},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"name\":\"A\"", 5, "line 1, column 22: cut short"},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"name\":1}}", 5, "column 19: expected a string"},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"name\":\"" + overlong + "\"}}", 5, "has 25 characters"},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"colour\":\"red\"}}", 5, "Unknown field \"colour\""},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"name=address1\":\"x\"}}", 5, "unknown member \"name=address1\""},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"name\":\"a\",\"name\":\"b\"}}", 5, "\"name\" appears twice"},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"name\":\"\\ud800\"}}", 5, "column 20: a broken escape inside a string"},
        {{"write", "--from", "data.json"}, "{\"fields\":{}}", 5, "names no field"},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"name\":\"a\"}} {}", 5, "more text after the end"},
        {{"write", "--from", "data.json"}, "{\"model\":\"x\"}", 5, "no member \"fields\""},
        // Characters outside the card's set would reach it as '?'.
        {{"write", "address1=\xC5\x81\xC3\xB3" "dz\xCC\x81 \xD0\x9C"}, "", 2,
         "the card cannot hold these characters of address1: \"\xC5\x81\" \"z\xCC\x81\" \"\xD0\x9C\"."},
        {{"write", "--from", "data.json"}, "{\"fields\":{\"internet2\":\"ok \xF0\x9F\x98\x80\"}}", 2,
         "these characters of internet2: \"\xF0\x9F\x98\x80\""},
        {{"write", "name=a\x02"}, "", 2, "these characters of name: \"\\x02\""},
        // The cards' document of a read over several ports.
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM2\",\"output\":{\"fields\":{\"name\":\"a\"}}},"
         "{\"port\":\"COM3\",\"output\":{\"fields\":{\"name\":\"b\"}}}]}", 2, "it holds no card read on COM1."},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\"output\":null}]}", 5,
         "the card read on COM1 has no data"},
        // Placed in the document, not in the card's object alone.
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\n\"output\":{\"fields\":{\"nom\":\"a\"}}}]}", 5,
         "line 2, column 30: Unknown field \"nom\""},
        // The library's tree would keep one of two members silently; each is refused where
        // it is named twice, at every level.
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM2\",\"port\":\"COM1\",\"output\":{\"fields\":{\"name\":\"a\"}}}]}",
         5, "line 1, column 26: \"port\" appears twice"},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\"output\":{\"fields\":{\"name\":\"a\",\n\"name\":\"b\"}}}]}",
         5, "line 2, column 1: \"name\" appears twice"},
        {{"write", "--from", "data.json"}, "{\"cards\":[],\"cards\":[{\"port\":\"COM1\",\"output\":{\"fields\":{\"name\":\"a\"}}}]}",
         5, "line 1, column 13: \"cards\" appears twice"},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\"problem\":{\"a\":1,\"a\":2},"
         "\"output\":{\"fields\":{\"name\":\"a\"}}}]}", 5, "column 43: \"a\" appears twice"},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\"output\":{\"fields\":{\"name\":\"a\"}}},\n"
         " {\"port\":\"COM1\",\"output\":{\"fields\":{\"name\":\"b\"}}}]}", 5,
         "line 2, column 10: \"port\": a second card read on COM1 (the first is on line 1)"},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM2\",\"device\":\"/dev/x\"},"
         "{\"port\":\"COM1\",\"device\":\"/dev/x\",\"output\":{\"fields\":{\"name\":\"a\"}}}]}", 5,
         "\"device\": a second card read on /dev/x"},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\"output\":{\"fields\":{\"name\":\"a\"}}}]} {}", 5,
         "line 1, column 62: more text after the end of the object"},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\"output\":{\"fie", 5,
         "line 1, column 40: cut short"},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\"output\":{\"fields\":{\"name\":\"a\"}}}]\n", 5,
         "line 1, column 60: cut short"},
        {{"write", "--from", "data.json"}, "{\"cards\":[{\"port\":\"COM1\",\"output\":{\"fields\":{\"name\":\"a\"}}}], \"x\":tru}", 5,
         "line 1, column 66: not JSON from here on"},
        {{"write", "--from", "data.json"}, "{\"cards\":{\"port\":\"COM1\"}}", 5, "line 1, column 10: \"cards\" is not a list"},
        {{"write", "--from", "data.json"}, "{\"cards\":[\"COM1\"]}", 5, "line 1, column 11: expected \"{\""},
    };
    // Not const, because the placeholder in the words is replaced by the real path.
    for (auto& c : cases) {
        if (c.words.back() == "data.json") {
            c.words.back() = path(dir.file("data.json"));
            // Written anew for each row, so nothing of the row before is left; an empty text gives
            // an empty file, which the row for "empty" needs.
            write("data.json", c.file);
        }
        const CliRun result = run(c.words);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        // Some messages hold UTF-8 bytes, so they are decoded as such and not by the locale of the
        // test run.
        EXPECT_TRUE(result.err.Contains(wxString::FromUTF8(c.message))) << result.err;
    }
    // Checked once after all the rows: the card is shared, so a single field sent by any of the
    // runs would show here.
    EXPECT_EQ(card.state().fields, kOld);
    const wxString seen = contents(cardTrace);
    // Stricter than an unchanged card: the port must not even have been opened, since a refusal
    // has to come before any contact with the card.
    EXPECT_FALSE(seen.Contains("opened the port")) << seen;
    EXPECT_FALSE(seen.Contains("  rx ")) << seen;
}

TEST_F(WorkshopCliTest, NoCardOrNoPortGivesTheWindowsTextAndItsExitCode)
{
    // A card switched off: the adapter is there, nothing answers.
    addCard(4, kOld).setFaults(std::vector<std::string>{"silent"});
    // No card is added on port 5, so there is no port to open. Read and write must then give the
    // same text.
    const char* const notAvailable = "Error connecting to the electronic card!\nCommunication port not available.\n"
                                     "COM5 cannot be opened";
    // The exit codes keep two failures apart: 4 when the port is open but the card does not
    // answer, 3 when the port cannot be opened at all.
    struct
    {
        std::vector<std::string> words;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--port", "4", "read"}, 4,
         "Error connecting to the electronic card!\nCheck that the card is powered on and connected to the serial cable."},
        {{"--port", "4", "write", "address2=x"}, 4,
         "Error sending data to the electronic card!\nCheck that the card is powered on and connected to the serial "
         "cable.\naddress2 was not acknowledged"},
        {{"--port", "5", "read"}, 3, notAvailable},
        {{"--port", "5", "write", "name=x"}, 3, notAvailable},
    };
    for (const auto& c : cases) {
        const CliRun result = run(c.words);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
        // Only the beginning is compared, as more detail may follow. The wxString is needed
        // because two plain C strings cannot be joined with a plus.
        EXPECT_TRUE(result.err.StartsWith(wxString("varnocfg-cli: ") + c.message)) << result.err;
        // Nothing of the failure goes to standard output, where a script would take it for data.
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}

// The language the technician chose in the window, without being asked again.
TEST_F(WorkshopCliTest, FailuresSpeakTheStoredLanguage)
{
    // The full flag also makes the locales folder above; the copy that follows does not create
    // folders.
    wxFileName::Mkdir(ports.folder() + "/locales/it", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The catalogue is put beside the program, in the folder the run is started from. If the copy
    // failed, the message would come out untranslated, so the test stops here.
    ASSERT_TRUE(wxCopyFile(wxString(VARNOCFG_CATALOGUE_DIR) + "/it/varnocfg.mo",
                           ports.folder() + "/locales/it/varnocfg.mo"));
    // The language is chosen by this entry alone: the command below has no option for it.
    settings("[UserInterface]\nLanguage=108\n");

    // Port 5 has no card, so the run fails at opening the port, with a text made of several
    // translated sentences.
    const CliRun result = run({"--port", "5", "read"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.err.StartsWith("varnocfg-cli: Errore di connessione con la scheda elettronica!\n"
                                      "Porta di comunicazione non disponibile.\n"))
        << result.err;
}

} // namespace
