// The application firmware at 2400 bit/s, driven over the pseudo-terminal.
#include "simfixture.h"

#include <fstream>
#include <sstream>
#include <thread>

namespace {

// One row of the table: the raw bytes sent and the raw bytes expected back, framing included.
struct Exchange
{
    const char* name;
    std::string request;
    std::string reply;   // empty: no answer
};

class ApplicationTest : public SimTest
{
protected:
    // Field 3 is preset so that a read can return text no request has written; the other fields
    // are left as the options have them.
    void SetUp() override
    {
        varnosim::Options options;
        options.fields[3] = "Main Street 3";
        startCard(options);
        openPort(2400);
    }
};

} // namespace

TEST_F(ApplicationTest, AnswersEveryRequestByteForByte)
{
    // The rows share one card and run in order: a read back depends on the write above it. The
    // unfinished frame comes last because it leaves the card waiting for an ETX.
    const Exchange exchanges[] = {
        {"model", "\x02MDLR\x03", "\x02VARNO HT-40\x03"},
        {"serial number", "\x02SRNR\x03", "\x02SIM-000001\x03"},
        {"preset field", "\x02OF3R\x03", "\x02Main Street 3\x03"},
        {"never written field", "\x02OF7R\x03", "\x02\x03"},
        {"identification", "\x02GETID\x03", "\x02VRNAPP factory\x03"},
        {"write", "\x02OF0WGarage Rossi\x03", "\x06"},
        {"read back", "\x02OF0R\x03", "\x02Garage Rossi\x03"},
        {"empty write", "\x02OF1W\x03", "\x06"},
        {"24 bytes", "\x02OF2W" + std::string(24, 'x') + "\x03", "\x06"},
        {"25 bytes refused", "\x02OF2W" + std::string(25, 'y') + "\x03", "\x15"},
        {"model is read-only", "\x02MDLWX\x03", "\x15"},
        {"bytes outside frames ignored", "AB\x02OF3R\x03", "\x02Main Street 3\x03"},
        {"second STX restarts", "\x02OF\x02OF3R\x03", "\x02Main Street 3\x03"},
        {"8-bit value", "\x02OF4W\xE4\xF6\xFC\x03", "\x06"},
        {"8-bit read back", "\x02OF4R\x03", "\x02\xE4\xF6\xFC\x03"},
        {"unknown field", "\x02OF8R\x03", ""},
        {"unknown frame", "\x02HELLO\x03", ""},
        {"read with extra bytes", "\x02OF0RX\x03", ""},
        {"bootloader letters", "sVE", ""},
        {"no ETX yet", "\x02MDLR", ""},
    };
    for (const Exchange& e : exchanges)
        EXPECT_TRUE(replies(*port, bytes(e.request), bytes(e.reply))) << e.name;

    // The card's own state confirms the replies. Field 2 still holds the 24 letters x, so the
    // refused 25-byte write changed nothing, and field 4 holds its 8-bit bytes unconverted.
    const varnosim::CardState state = sim->state();
    EXPECT_EQ(state.fields[0], "Garage Rossi");
    EXPECT_EQ(state.fields[1], "");
    EXPECT_EQ(state.fields[2], std::string(24, 'x'));
    EXPECT_EQ(state.fields[4], "\xE4\xF6\xFC");
}

TEST_F(ApplicationTest, SeveralRequestsInOneWriteAreAnsweredInOrder)
{
    // The expected string is split before the A because a hex escape takes in all hex digits that
    // follow it: \x02A would be one byte, 2A, not STX and a letter.
    EXPECT_TRUE(replies(*port, bytes("\x02OF5WA\x03\x02OF5R\x03\x02SRNR\x03"),
                 bytes("\x06\x02" "A\x03\x02SIM-000001\x03")));
}

// The same GETID frame gets the bootloader's name at 38400, silence at 9600 and the application's
// name at 2400. MDLR, an application request, stays unanswered at 38400.
TEST_F(ApplicationTest, TheLineSpeedDecidesWhoAnswers)
{
    port->setSpeed(38400);
    EXPECT_TRUE(replies(*port, frameOf("GETID"), frameOf("VRNBOOT")));
    EXPECT_TRUE(replies(*port, frameOf("MDLR"), Bytes()));
    port->setSpeed(9600);
    EXPECT_TRUE(replies(*port, frameOf("GETID"), Bytes()));
    EXPECT_TRUE(replies(*port, bytes("s"), Bytes()));
    port->setSpeed(2400);
    EXPECT_TRUE(replies(*port, frameOf("GETID"), frameOf("VRNAPP factory")));
}

// If the card kept the half frame, the final R and ETX would complete OF3R and bring back "Main
// Street 3" instead of silence.
TEST_F(ApplicationTest, AHalfFrameIsForgottenWhenTheBootloaderTakesTheLine)
{
    port->send(bytes("\x02OF3"));
    // The card learns the speed when it reads bytes: let it read these at 2400 bit/s.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port->setSpeed(38400);
    // This exchange makes the card notice the new speed. Going straight back to 2400 without
    // sending anything would leave the bootloader out of the test.
    EXPECT_TRUE(replies(*port, bytes("V"), bytes("104")));
    port->setSpeed(2400);
    EXPECT_TRUE(replies(*port, bytes("R\x03"), Bytes()));
}

// The first round starts with the port from SetUp still open, the later ones with it closed. Each
// round changes the speed across a close, so nothing of the 38400 session may linger at 2400.
TEST_F(ApplicationTest, ThePortCanBeClosedAndOpenedAgain)
{
    for (int round = 0; round < 3; ++round) {
        openPort(38400);
        EXPECT_TRUE(replies(*port, frameOf("GETID"), frameOf("VRNBOOT"))) << "round " << round;
        port.reset();
        openPort(2400);
        EXPECT_TRUE(replies(*port, frameOf("SRNR"), frameOf("SIM-000001"))) << "round " << round;
        port.reset();
    }
}

TEST(ApplicationOptions, ModelAndSerialNumberAreConfigurable)
{
    varnosim::Options options;
    options.model = "HT-99";
    options.serial = "0042";
    // Declared before the port so that it is destroyed after it: the device outlives the
    // descriptor opened on it.
    varnosim::Simulator sim(options);
    ASSERT_TRUE(sim.start());
    RawPort port(sim.devicePath(), 2400);
    EXPECT_TRUE(replies(port, frameOf("MDLR"), frameOf("HT-99")));
    EXPECT_TRUE(replies(port, frameOf("SRNR"), frameOf("0042")));
}

TEST_F(SimTest, AWriteSurvivesARestartThroughTheStateFile)
{
    varnosim::Options options;
    options.statePath = folder.file("card.state");
    startCard(options);
    openPort(2400);
    EXPECT_TRUE(replies(*port, frameOf("OF6Wwww.example.com"), bytes("\x06")));
    // A backslash, a blank and the byte 7F are characters that a line of text in the state file
    // could easily lose or alter.
    EXPECT_TRUE(replies(*port, frameOf("OF1WBack\\slash \x7F"), bytes("\x06")));
    // The port is closed before its card goes away. The second card gets the same options, so the
    // state file is the only way the two fields can reach it.
    port.reset();
    sim.reset();

    startCard(options);
    openPort(2400);
    EXPECT_TRUE(replies(*port, frameOf("OF6R"), frameOf("www.example.com")));
    EXPECT_TRUE(replies(*port, frameOf("OF1R"), frameOf("Back\\slash \x7F")));
}

// The simulator is built directly, not through startCard, because its start has to fail and its
// error text is examined.
TEST_F(SimTest, AStateFileThatMakesNoSenseIsReportedAndLeftAlone)
{
    const std::string path = folder.file("card.state");
    std::ofstream(path) << "varnocfg-sim state 1\nOF0 fine\nflash 1FFFFF 0102\n";
    varnosim::Options options;
    options.statePath = path;
    varnosim::Simulator card(options);
    std::string error;
    EXPECT_FALSE(card.start(&error));
    // The flash line is the third of the file, and the message must give that number between
    // colons.
    EXPECT_NE(error.find(":3:"), std::string::npos) << error;
    std::stringstream kept;
    kept << std::ifstream(path).rdbuf();
    // A start that rewrote the file, even with just the lines it understood, would lose the user's
    // data; the text must be unchanged.
    EXPECT_EQ(kept.str(), "varnocfg-sim state 1\nOF0 fine\nflash 1FFFFF 0102\n");
}

TEST_F(SimTest, TheTraceShowsDecodedExchanges)
{
    varnosim::Options options;
    options.tracePath = folder.file("wire.log");
    startCard(options);
    openPort(2400);
    EXPECT_TRUE(replies(*port, frameOf("MDLR"), frameOf("VARNO HT-40")));
    // A byte outside a frame gets no answer at 2400, yet it must appear in the trace as ignored.
    EXPECT_TRUE(replies(*port, bytes("Z"), {}));
    port->setSpeed(38400);
    EXPECT_TRUE(replies(*port, bytes("E"), {0x0D}));
    // Stopped before the trace is read, so that no exchange is still being recorded.
    sim->stop();

    std::stringstream trace;
    trace << std::ifstream(options.tracePath).rdbuf();
    const std::string text = trace.str();
    // Each text is searched for on its own; neither the order of the entries nor anything between
    // them is checked.
    for (const char* expected :
         {"the program opened the port", "line speed 2400 bit/s: the application firmware answers",
          "rx 02 4D 44 4C 52 03 | frame \"MDLR\" -> MDL = \"VARNO HT-40\"",
          "tx 02 56 41 52 4E 4F 20 48 54 2D 34 30 03", "rx 5A | outside any request, ignored",
          "line speed 38400 bit/s: the bootloader answers",
          "rx 45 | 'E' erase application section -> application section erased, ack", "tx 0D"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin:\n" << text;
    // The two blanks make this match a stamp below 0.1 s, not the tail of a larger number such as
    // 10.0.
    EXPECT_NE(text.find("  0.0"), std::string::npos) << "timestamps in seconds";
}
