// varnocfg-cli on a line with noise, and on cards that stop answering in the middle: what
// it prints must stay true to what the card said.
#include "tests/cli/runcli.h"
#include "tests/firmware/updatefixture.h"

#include <gtest/gtest.h>
#include <wx/regex.h>

namespace {

std::string path(const wxString& p)
{
    return std::string(p.fn_str());
}

wxString contents(const wxString& file)
{
    wxString text;
    wxFFile(file).ReadAll(&text, wxConvUTF8);
    return text;
}

class NoiseCliTest : public ::testing::Test
{
protected:
    CliRun run(const std::vector<std::string>& arguments) { return runCli(ports.folder(), arguments); }
    std::string firmware() { return path(writeFile(files, "update.frw", simFirmwareFile())); }

    SimulatedPorts ports;
    TempDir files;
};

} // namespace

TEST_F(NoiseCliTest, AStrayCarriageReturnAfterABlocksAckIsThrownAwayAndTraced)
{
    ports.addCard(3).setFaults(std::vector<std::string>{"trail=A@2"});
    const wxString trace = files.file("wire.log");
    const CliRun result = run({"--port", "3", "--trace", path(trace), "update", firmware()});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_NE(result.out.Find("Checking application section CRC: OK!"), wxNOT_FOUND) << result.out;
    EXPECT_NE(contents(trace).Find("discard 1 unasked byte: 0D  <CR>"), wxNOT_FOUND) << contents(trace);
}

TEST_F(NoiseCliTest, IntoAPipeACardThatKeepsABlockWaitingIsSaidWithinFiveSeconds)
{
    ports.addCard(3).setFaults(std::vector<std::string>{"delay=A@4:6000"});
    const CliRun result = run({"--port", "3", "update", firmware()});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // The line falls due at 5 s; a loaded machine may draw it a second later.
    EXPECT_TRUE(wxRegEx("\nCOM3: waiting for the card to acknowledge block 4, [56] s\n").Matches(result.out))
        << result.out;
}

TEST_F(NoiseCliTest, ARefusedFieldWriteNamesTheByteTheCardAnswered)
{
    const struct
    {
        const char* fault;
        const char* answered;
    } cases[] = {{"nak=OF1W", "NAK"}, {"reply=OF1W:02", "0x02"}, {"reply=OF1W:3F", "'?'"}};
    ports.addCard(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        ports.card(1).setFaults(std::vector<std::string>{c.fault});
        const CliRun result = run({"write", "name=a", "address1=b"});
        EXPECT_EQ(result.exitCode, 4);
        EXPECT_EQ(result.err, wxString::Format("varnocfg-cli: The card refused address1 (it answered %s): the fields "
                                               "before it are on the card, the rest were not sent.\n",
                                               c.answered));
    }
}

TEST_F(NoiseCliTest, NoiseBeforeTheIdentificationIsSomethingThatIsNotACard)
{
    ports.addCard(2);
    ports.addCard(3).setFaults(std::vector<std::string>{"noise=GETID"});
    ports.addCard(4).setFaults(std::vector<std::string>{"reply=GETID:41"});
    ports.addCard(5).setFaults(std::vector<std::string>{"silent"});
    const CliRun result = run({"update", "--all", firmware()});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_TRUE(result.out.EndsWith("\nSummary:\n  COM2  OK\n"
                                    "  COM3  something answered that is not a card (12 bytes)\n"
                                    "  COM4  something answered that is not a card (1 byte)\n"
                                    "  COM5  no card answered\n"))
        << result.out;
}
