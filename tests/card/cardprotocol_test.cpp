/*
 * Runs the card protocol's reads, writes and identification over a pseudo-terminal and checks
 * results, bytes sent and time taken. The test thread calls the function under test on port, while
 * in most tests a CardPeer thread on peer records the frames and answers with the bytes a lambda
 * returns. The CardPeer has to exist before the call; its destructor joins the thread, so the
 * lambda may refer to locals declared before it.
 */
#include "card/cardprotocol.h"
#include "card/workshopdata.h"
#include "tests/card/cardpeer.h"
#include "tests/serial/porttest.h"

namespace {

std::string str(const wxString& s)
{
    return std::string(s.utf8_str());
}

class CardProtocolTest : public PortTest
{
protected:
    void SetUp() override
    {
        PortTest::SetUp();
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(openApplicationLink());
    }
};

// STX and then many more bytes than any name, without ETX.
Bytes streamAfterStx()
{
    Bytes bytes(200, 'A');
    bytes[0] = 0x02;
    return bytes;
}

struct ReadCase
{
    const char* what;
    Bytes reply;
    bool ok;
    const char* value;
};

}  // namespace

TEST_F(CardProtocolTest, FieldReadReplies)
{
    // In the code page 1252 case 0x93, 0x80 and 0x94 become U+201C, U+20AC and U+201D, while 0x81,
    // which that code page leaves unassigned, becomes U+0081, in UTF-8 C2 81.
    const ReadCase cases[] = {
        {"noise before STX is skipped", {0x41, 0x02, 0x31, 0x32, 0x03}, true, "12"},
        {"a second STX restarts the frame", {0x02, 0x41, 0x02, 0x42, 0x03}, true, "B"},
        {"an empty value", {0x02, 0x03}, true, ""},
        {"bytes 0xA0 and up are ISO 8859-1", {0x02, 0x43, 0xE8, 0x03}, true, "C\xC3\xA8"},
        {"bytes 0x80-0x9F are code page 1252", {0x02, 0x93, 0x80, 0x81, 0x94, 0x03}, true,
         "\xE2\x80\x9C\xE2\x82\xAC\xC2\x81\xE2\x80\x9D"},
        {"no ETX: three sendings, then failure", {0x02, 0x41, 0x42}, false, "before"},
        {"noise without STX", {0x41, 0x42, 0x03}, false, "before"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        CardPeer card(peer, [&c](const std::string&, size_t) { return c.reply; });
        wxString value = "before";
        const double started = clockMs(CLOCK_MONOTONIC);
        EXPECT_EQ(readCardField(port, "OF2", value, 500, 3), c.ok);
        const double took = clockMs(CLOCK_MONOTONIC) - started;
        EXPECT_EQ(str(value), c.value);
        EXPECT_EQ(card.frames(), std::vector<std::string>(c.ok ? 1 : 3, "OF2R"));
        if (!c.ok) {
            // Three sendings with a 500 ms wait each make 1500 ms; the lower bound leaves 10 ms of
            // tolerance.
            EXPECT_GE(took, 1490);
            EXPECT_LT(took, 1800);
        }
    }
}

TEST_F(CardProtocolTest, ReadWaitsWithoutSpinningAndLeavesNotificationOff)
{
    port.notifyOnReceive = 1;
    CardPeer card(peer, [](const std::string&, size_t) { return Bytes{}; });
    wxString value;
    const double cpuBefore = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    EXPECT_FALSE(readCardField(port, "MDL", value, 500, 3));
    // The three waits take about 1500 ms of real time, so a busy loop would use far more processor
    // time than this bound.
    EXPECT_LT(clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore, 300);
    EXPECT_EQ(port.notifyOnReceive, 0);
}

TEST_F(CardProtocolTest, ReadOnAClosedPortSendsNothing)
{
    CardPeer card(peer, [](const std::string&, size_t) { return frame("x"); });
    port.closePort();
    wxString value = "kept";
    EXPECT_FALSE(readCardField(port, "MDL", value, 500, 3));
    // Gives stray bytes time to reach the peer thread; without it the emptiness check could pass
    // too early.
    pause(50);
    EXPECT_TRUE(card.wire().empty());
    EXPECT_EQ(value, "kept");
}

TEST_F(CardProtocolTest, WriteOfAnEmptyValueIsSixBytes)
{
    CardPeer card(peer, [](const std::string&, size_t) { return Bytes{0x06}; });
    EXPECT_TRUE(writeCardField(port, "OF0", wxString()));
    pause(30);
    // STX, the four characters OF0W and ETX: 1 + 4 + 1 = 6 bytes.
    EXPECT_EQ(card.wire(), (Bytes{0x02, 0x4F, 0x46, 0x30, 0x57, 0x03}));
}

TEST_F(CardProtocolTest, WriteIsRepeatedUntilAcknowledged)
{
    // With 2 refusals, frames 0 and 1 get NAK and frame 2 gets ACK; with 3, the write gives up
    // after the third. Both cases therefore show three frames.
    const struct
    {
        int naks;
        bool ok;
    } cases[] = {{2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.naks);
        CardPeer card(peer, [&c](const std::string&, size_t n) {
            return Bytes{static_cast<int>(n) < c.naks ? uint8_t{0x15} : uint8_t{0x06}};
        });
        EXPECT_EQ(writeCardField(port, "OF3", "Italia"), c.ok);
        EXPECT_EQ(card.frames(), std::vector<std::string>(3, "OF3WItalia"));
    }
}

TEST_F(CardProtocolTest, UnrepresentableCharactersAreReplacedOneForOne)
{
    CardPeer card(peer, [](const std::string&, size_t) { return Bytes{0x06}; });
    // Caffè, the euro sign (0x80 in code page 1252), a wrench no 8-bit set has, C1 control
    // U+0080 (code page 1252 spends its byte on the euro sign) and STX.
    const wxString value = wxString::FromUTF8("Caff\xC3\xA8 \xE2\x82\xAC\xF0\x9F\x94\xA7\xC2\x80\x02");
    EXPECT_TRUE(writeCardField(port, "OF1", value));
    // The accented letter and the euro sign become one byte each; the wrench, U+0080 and STX
    // become one question mark each. A raw STX would make the receiver start the frame over.
    const std::string expected = std::string("OF1WCaff\xE8 \x80??") + "?";
    ASSERT_EQ(card.frames().size(), 1U);
    EXPECT_EQ(card.frames()[0], expected);
    EXPECT_EQ(card.frames()[0].size(), 4 + value.length());
}

TEST_F(CardProtocolTest, IdentificationReplies)
{
    // minMs is 1000 where the reader has to wait for a byte that does not come, and 0 where the
    // bytes received already decide the result. Unlike a field read, a reply cut before ETX still
    // yields its text.
    const struct
    {
        const char* what;
        Bytes reply;
        const char* id;
        double minMs;
    } cases[] = {
        {"the bootloader", frame("VRNBOOT"), "VRNBOOT", 0},
        {"a byte before STX is not skipped", {0x41, 0x02, 0x42, 0x03}, "", 0},
        {"a reply cut before ETX", {0x02, 'A', 'B', 'C'}, "ABC", 1000},
        {"no reply", {}, "", 1000},
        {"bytes streaming after STX", streamAfterStx(), "", 0},
        {"a frame longer than any name", frame(std::string(kIdReplyLimit + 1, 'A')), "", 0},
        {"a frame as long as the limit", frame(std::string(kIdReplyLimit, 'A')), "AAAAAAAAAAAAAAAA", 0},
    };
    port.notifyOnReceive = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CardPeer card(peer, [&c](const std::string&, size_t) { return c.reply; });
        const double started = clockMs(CLOCK_MONOTONIC);
        EXPECT_EQ(getCardId(&port), c.id);
        const double took = clockMs(CLOCK_MONOTONIC) - started;
        EXPECT_GE(took, c.minMs);
        EXPECT_LT(took, c.minMs + 300);
        // A single sending even when no reply comes: identification is not repeated.
        EXPECT_EQ(card.frames(), std::vector<std::string>{"GETID"});
        EXPECT_EQ(port.notifyOnReceive, 1);
    }
    EXPECT_EQ(getCardId(nullptr), "");
}

TEST_F(CardProtocolTest, AnIdentificationThatNeverEndsIsPassedOverAtItsDeadline)
{
    // A byte every 700 ms never lets the per-byte wait run out.
    CardPeer card(peer, [this](const std::string&, size_t) {
        peer.send({0x02});
        // Six bytes 700 ms apart take 4200 ms, each gap shorter than the 1000 ms wait in the
        // identification cases, so it takes the overall deadline to end the call.
        for (int i = 0; i < 6; ++i) {
            pause(700);
            peer.send({'A'});
        }
        return Bytes{};
    });
    const double started = clockMs(CLOCK_MONOTONIC);
    EXPECT_EQ(getCardId(&port), "");
    const double took = clockMs(CLOCK_MONOTONIC) - started;
    EXPECT_GE(took, kIdDeadline - 10);
    EXPECT_LT(took, kIdDeadline + 300);
}

TEST_F(CardProtocolTest, AReadOnAHungUpPortEndsAtOnce)
{
    peer.hangUp();
    pause(50);
    wxString value;
    const double started = clockMs(CLOCK_MONOTONIC);
    const double cpuBefore = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    // The timeout is 1500 ms, so a return within 300 ms shows that the hang-up ended the wait.
    EXPECT_FALSE(receiveFrame(port, value, 1500));
    EXPECT_LT(clockMs(CLOCK_MONOTONIC) - started, 300);
    EXPECT_LT(clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore, 300);
}
