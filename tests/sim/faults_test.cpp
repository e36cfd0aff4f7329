// Every fault the card can commit, checked byte for byte over the pseudo-terminal.
#include "simfixture.h"

#include "sim/conventions.h"
#include "tests/support/rowname.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const std::string kAck = "\x0D";
// The length is given because the text holds a zero byte, where a plain C string would end. The
// literal is split before F because F is a hex digit and would be taken into the \x02 escape. The
// block carries two data bytes, 0x11 and 0x22.
const std::string kBlock = std::string("A\x00\x02" "F", 4) + "\x11\x22";

// One exchange in raw bytes. Framing is written out in the request, so framed application requests
// and the bootloader's bare letters fit the same table.
struct Step
{
    std::string request;
    std::string reply;   // empty: no answer
};

// A row sets all its faults at once and runs its steps in order on one card. The order matters,
// since a fault with @ counts the matching requests.
struct FaultCase
{
    const char* name;
    std::vector<std::string> faults;
    // The rows at 2400 address the application firmware, those at 38400 the bootloader.
    unsigned baud;
    std::vector<Step> steps;
};

// A fault names the start of a request, then optionally which occurrences it hits and which hex
// bytes it uses. With nak=OF@2, OF1W is the first match and gets 0x06, OF2W the second and gets
// 0x15, OF3W the third and gets 0x06 again. no-reply=OF4W silences just that request, and OF4R
// then still reads an empty field; stop-at=OF5W silences OF5W and what follows, even MDLR.
const FaultCase kCases[] = {
    // The application firmware.
    {"silent card", {"silent"}, 2400, {{"\x02MDLR\x03", ""}, {"\x02GETID\x03", ""}, {"\x02OF0WA\x03", ""}}},
    {"noise before STX", {"noise=MDLR"}, 2400, {{"\x02MDLR\x03", "\x41\x55\xAA\x02VARNO HT-40\x03"}}},
    {"chosen noise", {"noise=SRNR:41"}, 2400, {{"\x02SRNR\x03", "A\x02SIM-000001\x03"}}},
    {"noise without STX", {"reply=MDLR:41 42"}, 2400, {{"\x02MDLR\x03", "AB"}}},
    {"missing ETX on three attempts",
     {"no-etx=SRNR@1,2,3"},
     2400,
     {{"\x02SRNR\x03", "\x02SIM-000001"}, {"\x02SRNR\x03", "\x02SIM-000001"}, {"\x02SRNR\x03", "\x02SIM-000001"},
      {"\x02SRNR\x03", "\x02SIM-000001\x03"}}},
    {"read not answered at first",
     {"no-reply=OF3R@1"},
     2400,
     {{"\x02OF3R\x03", ""}, {"\x02OF3R\x03", "\x02\x03"}}},
    {"NAK on two sendings, ACK on the third",
     {"nak=OF0W@1,2"},
     2400,
     {{"\x02OF0WA\x03", "\x15"}, {"\x02OF0WA\x03", "\x15"}, {"\x02OF0WA\x03", "\x06"}}},
    {"no ACK on a field", {"no-reply=OF4W"}, 2400, {{"\x02OF4WA\x03", ""}, {"\x02OF4WA\x03", ""}, {"\x02OF4R\x03", "\x02\x03"}}},
    {"fault on the second workshop request of any field",
     {"nak=OF@2"},
     2400,
     {{"\x02OF1WA\x03", "\x06"}, {"\x02OF2WA\x03", "\x15"}, {"\x02MDLR\x03", "\x02VARNO HT-40\x03"}, {"\x02OF3WA\x03", "\x06"}}},
    {"card stops answering at a field",
     {"stop-at=OF5W"},
     2400,
     {{"\x02OF4WA\x03", "\x06"}, {"\x02OF5WA\x03", ""}, {"\x02OF6WA\x03", ""}, {"\x02MDLR\x03", ""}}},
    {"identification with an extra character (application)", {"id-extra"}, 2400, {{"\x02GETID\x03", "\x02VRNAPP factoryX\x03"}}},
    // The bootloader.
    {"silent bootloader", {"silent"}, 38400, {{"\x02GETID\x03", ""}, {"s", ""}}},
    {"noise before the identification", {"noise=GETID:41"}, 38400, {{"\x02GETID\x03", "A\x02VRNBOOT\x03"}}},
    {"identification with an extra character", {"id-extra"}, 38400, {{"\x02GETID\x03", "\x02VRNBOOTX\x03"}}},
    {"identification without ETX", {"no-etx=GETID"}, 38400, {{"\x02GETID\x03", "\x02VRNBOOT"}}},
    {"identification cut short", {"reply=GETID:02 56 52 4E"}, 38400, {{"\x02GETID\x03", "\x02VRN"}}},
    {"short signature", {"reply=s:1E97"}, 38400, {{"s", "\x1E\x97"}}},
    {"signature mismatch", {"reply=s:1E9706"}, 38400, {{"s", "\x1E\x97\x06"}}},
    {"short version", {"reply=V:3130"}, 38400, {{"V", "10"}}},
    {"'?' to the erase", {"reply=E:3F"}, 38400, {{"E", "?"}}},
    {"stray CR after an acknowledgement", {"trail=a"}, 38400, {{std::string("a\x00\x00", 3), "\r\r"}}},
    {"no ack to a chosen block",
     {"no-reply=A@2"},
     38400,
     {{kBlock, kAck}, {kBlock, ""}, {kBlock, kAck}}},
    {"'?' to the CRC check", {"reply=x:3F"}, 38400, {{"x", "?"}}},
    {"wrong byte to the CRC check", {"reply=x:4E"}, 38400, {{"x", "N"}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FaultCase. Without it a failing row would be printed as a dump of its bytes.
void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.name;
}

class FaultTableTest : public SimTest, public ::testing::WithParamInterface<FaultCase>
{
};

} // namespace

// The faults are in place before the first request, so occurrence 1 is the first matching step. A
// step that fails does not end the row; the later ones still run on the same card and port.
TEST_P(FaultTableTest, RepliesAsTheFaultSays)
{
    const FaultCase& c = GetParam();
    startCard();
    setFaults(c.faults);
    openPort(c.baud);
    int n = 0;
    for (const Step& step : c.steps)
        EXPECT_TRUE(replies(*port, bytes(step.request), bytes(step.reply))) << "step " << ++n;
}

// TEST_P alone runs nothing; this makes a test of each row.
INSTANTIATE_TEST_SUITE_P(Faults, FaultTableTest, ::testing::ValuesIn(kCases), RowName());

TEST_F(SimTest, EveryBootloaderCommandCanGoUnanswered)
{
    // Requests whose reply is taken away, one fault each: missing acknowledgements and
    // missing reply bytes alike.
    const std::pair<const char*, std::string> commands[] = {
        {"E", "E"}, {"e", "e"}, {"a", std::string("a\x00\x00", 3)}, {"h", std::string("h\x00\x00\x00", 4)},
        {"c", "c\x01"}, {"C", "C\x01"}, {"m", "m"}, {"D", "D\x01"}, {"l", "l\x01"}, {"X", "X\x01\x02\x03"},
        {"x", "x"}, {"q", "q0"}, {"s", "s"}, {"r", "r"}, {"N", "N"}, {"F", "F"}, {"Q", "Q"}, {"V", "V"},
        {"A", kBlock}, {"B", std::string("B\x00\x02" "F\x11\x22", 6)}};
    // One card and one port serve the whole loop, so the commands run in list order on a state
    // that earlier ones may have changed.
    startCard();
    openPort(38400);
    for (const auto& [letter, request] : commands) {
        // Upper and lower case are different commands: E and e each have their own entry and their
        // own fault.
        setFaults({std::string("no-reply=") + letter});
        EXPECT_TRUE(replies(*port, bytes(request), Bytes())) << letter;
        setFaults({});
        // The same request must be answered once the fault is lifted. That proves the silence came
        // from the fault and not from a request the card would ignore anyway.
        EXPECT_FALSE(port->exchange(bytes(request), 1).empty()) << letter << " without the fault";
    }
}

TEST_F(SimTest, ARequestWhoseReplyIsTakenAwayHasNoEffect)
{
    startCard();
    // Three faults on three different requests, so they do not disturb one another. The stop comes
    // last in the test, because the card answers nothing after it.
    setFaults({"nak=OF0W@1", "no-reply=X", "stop-at=OF5W"});
    openPort(2400);
    EXPECT_TRUE(replies(*port, frameOf("OF0WFirst"), bytes("\x15")));
    EXPECT_EQ(sim->state().fields[0], "");
    // Only the first sending was to be refused; this second one is carried out, and its text shows
    // that nothing of the first was kept.
    EXPECT_TRUE(replies(*port, frameOf("OF0WSecond"), bytes("\x06")));
    EXPECT_EQ(sim->state().fields[0], "Second");
    // The same open port changes speed to reach the bootloader, and changes back below for the
    // application firmware.
    port->setSpeed(38400);
    EXPECT_TRUE(replies(*port, bytes("X\x01\x02\x03"), Bytes()));
    EXPECT_FALSE(sim->state().storedCrc.has_value());
    port->setSpeed(2400);
    EXPECT_TRUE(replies(*port, frameOf("OF5WLost"), Bytes()));
    EXPECT_EQ(sim->state().fields[5], "");
}

TEST_F(SimTest, ALateReplyComesAfterItsDelay)
{
    startCard();
    setFaults({"delay=OF1R:300"});
    openPort(2400);
    port->send(frameOf("OF1R"));
    // The first wait, 150, ends halfway through the delay of 300 and must bring nothing. The
    // second is long enough for the whole reply, an empty field of just STX and ETX.
    EXPECT_BYTES(port->receive(2, 150), Bytes());
    EXPECT_BYTES(port->receive(2, 2000), bytes("\x02\x03"));
}

TEST_F(SimTest, AHangUpInTheMiddleOfProgrammingTakesThePortAway)
{
    varnosim::Options options;
    options.linkPath = folder.file("ports/com1");
    startCard(options);
    setFaults({"hangup=A@2"});
    // Taken while the card is still running, to check after the hang-up that this very device is
    // gone.
    const std::string device = sim->devicePath();
    RawPort& line = openPort(38400);
    EXPECT_TRUE(replies(line, Bytes{'a', 0, 0}, bytes(kAck)));
    EXPECT_TRUE(replies(line, bytes(kBlock), bytes(kAck)));
    // Sent without waiting for a reply: this is the second A request, at which the card hangs up.
    line.send(bytes(kBlock));

    // The opener sees the line end as with an unplugged adapter: poll reports a hang-up,
    // reads end, writes fail, and the device and its link are gone.
    pollfd p{line.fd(), POLLIN, 0};
    // The wait is bounded, so a card that fails to hang up ends the test here. POLLHUP is reported
    // even though only POLLIN was asked for.
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    // Until the kernel's hang-up work has run on the line, a read fails with EIO rather
    // than ending with 0: either way nothing more comes.
    std::uint8_t byte;
    const ssize_t got = ::read(line.fd(), &byte, 1);
    EXPECT_TRUE(got == 0 || (got == -1 && errno == EIO)) << got << " " << std::strerror(errno);
    EXPECT_EQ(::write(line.fd(), "x", 1), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_NE(::access(device.c_str(), F_OK), 0);
    EXPECT_NE(::access(options.linkPath.c_str(), F_OK), 0);
    EXPECT_TRUE(sim->hungUp());
    EXPECT_FALSE(sim->running());
    // Each block holds two bytes, so the first filled flash[0] and flash[1] and the second would
    // have begun at flash[2], which still reads 0xFF.
    EXPECT_EQ(sim->state().flash[0], 0x11) << "the first block was written";
    EXPECT_EQ(sim->state().flash[2], 0xFF) << "the second was not";

    // Plugged back in: a new device behind the same link.
    std::string error;
    ASSERT_TRUE(sim->start(&error)) << error;
    // Opened through the link, as the new device need not have the old one's name.
    RawPort again(options.linkPath, 38400);
    ASSERT_TRUE(again.isOpen());
    EXPECT_TRUE(replies(again, frameOf("GETID"), frameOf("VRNBOOT")));
}

TEST(FaultSpec, MistakesAreRefusedWithAReason)
{
    // The entries cover an unknown fault, missing or unknown requests, a missing or odd number of
    // hex digits, digits that are not hex, an occurrence of 0 or none after the @, a delay without
    // its time, and requests or bytes given to faults that take none.
    const char* bad[] = {"bogus", "nak", "nak=OFF0", "reply=x", "reply=x:3", "reply=x:ZZ", "no-reply=OF3@0",
                         "no-reply=OF3@", "delay=OF1R", "silent=OF1", "id-extra=OF1", "stop-at", "no-etx:41",
                         "nak=OF0W:15", "no-reply="};
    for (const char* spec : bad) {
        varnosim::Fault f;
        std::string error;
        EXPECT_FALSE(varnosim::parseFault(spec, f, error)) << spec;
        // The message must quote the spec, so that with several faults given it is clear which one
        // was refused.
        EXPECT_NE(error.find(spec), std::string::npos) << spec << ": " << error;
    }
    // The full form is fault=request@occurrences:bytes, as in trail=A@3:0D. Hex bytes may be
    // spaced, a request may be shortened to its beginning as in OF, and noise, unlike nak, may
    // stand without a request.
    const char* good[] = {"silent", "nak=OF0W@1,2", "reply=s:1E 97", "noise", "no-etx=GETID", "id-extra:XY",
                          "delay=OF1R:600", "trail=A@3:0D", "stop-at=OF5", "hangup=A@5", "no-reply=x", "no-reply=OF"};
    for (const char* spec : good) {
        varnosim::Fault f;
        std::string error;
        EXPECT_TRUE(varnosim::parseFault(spec, f, error)) << spec << ": " << error;
    }
}
