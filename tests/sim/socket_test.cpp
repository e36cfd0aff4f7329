// Cards that come and go, as on a production line: taken out and put in through the
// library, seen from the test's own end of the line.
#include "simfixture.h"

#include <fstream>
#include <poll.h>
#include <sstream>
#include <unistd.h>

namespace {

// The bootloader acknowledges with this single bare byte, without STX and ETX.
const Bytes kBootAck{0x0D};
// With no bytes expected, exchange listens for a moment, and anything that does come fails the
// check.
const Bytes kNothing{};

varnosim::Options socketOptions(varnosim::Socket socket)
{
    varnosim::Options options;
    options.socket = socket;
    return options;
}

std::string fileText(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// A card fresh from the factory answers its bootloader's identification and nothing at the
// application's speed.
void expectBootloaderOnly(RawPort& port)
{
    // Leaves the port at 2400 bit/s, so a caller that goes on with the bootloader must set 38400
    // again.
    port.setSpeed(38400);
    EXPECT_TRUE(replies(port, frameOf("GETID"), frameOf("VRNBOOT")));
    port.setSpeed(2400);
    EXPECT_TRUE(replies(port, frameOf("MDLR"), kNothing));
}

} // namespace

TEST_F(SimTest, AFixedSocketKeepsItsLineAndFallsSilentWhileEmpty)
{
    varnosim::Options options = socketOptions(varnosim::Socket::Fixed);
    options.linkPath = folder.file("ports/com1");
    startCard(options);
    const std::string device = sim->devicePath();
    // Opened once and used for both cards: the descriptor must go on working while the socket is
    // empty and after the next card is in.
    RawPort line(options.linkPath, 38400);
    ASSERT_TRUE(line.isOpen());
    EXPECT_TRUE(sim->present());
    EXPECT_EQ(sim->serial(), "SIM-000001");
    expectBootloaderOnly(line);

    ASSERT_TRUE(sim->takeOut());
    EXPECT_FALSE(sim->takeOut()) << "the socket is empty already";
    EXPECT_FALSE(sim->present());
    EXPECT_EQ(sim->devicePath(), device);
    EXPECT_EQ(::access(options.linkPath.c_str(), F_OK), 0) << "the link stays";
    // Silence is checked at the bootloader's speed, the application's and one that neither uses,
    // with both a framed and a bare request.
    for (unsigned baud : {38400u, 2400u, 9600u}) {
        line.setSpeed(baud);
        EXPECT_TRUE(replies(line, frameOf("GETID"), kNothing)) << baud;
        EXPECT_TRUE(replies(line, bytes("s"), kNothing)) << baud;
    }

    ASSERT_TRUE(sim->putIn());
    EXPECT_FALSE(sim->putIn()) << "a card is in already";
    // The card that was in at the start counts as the first arrival.
    EXPECT_EQ(sim->arrivals(), 2u);
    EXPECT_EQ(sim->serial(), "SIM-000002");
    expectBootloaderOnly(line);
}

TEST_F(SimTest, AUsbSocketsDeviceGoesWithTheCardAndTheNextBringsItsOwn)
{
    varnosim::Options options = socketOptions(varnosim::Socket::Usb);
    options.linkPath = folder.file("ports/com1");
    options.serial = "LINE-0099";
    // Each new card adds the step to the number and keeps its width: 0099 plus 2 gives LINE-0101.
    options.serialStep = 2;
    std::vector<std::string> opened;
    options.opened = [&opened](const std::string& device) { opened.push_back(device); };
    startCard(options);
    RawPort first(options.linkPath, 38400);
    ASSERT_TRUE(first.isOpen());
    EXPECT_TRUE(replies(first, frameOf("GETID"), frameOf("VRNBOOT")));

    ASSERT_TRUE(sim->takeOut());
    // The opener sees what an unplugged adapter does.
    pollfd p{first.fd(), POLLIN, 0};
    // The first port is still open on the device that went; poll must report the hangup within two
    // seconds.
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    EXPECT_NE(::access(options.linkPath.c_str(), F_OK), 0) << "the link goes";
    EXPECT_EQ(sim->devicePath(), "");
    EXPECT_TRUE(sim->running()) << "an empty socket waits for the next card";

    ASSERT_TRUE(sim->putIn());
    EXPECT_EQ(sim->serial(), "LINE-0101");
    // The callback ran once for the card at the start and once for the one put in.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened.back(), sim->devicePath());
    // A new port is needed because the first belongs to the old device, while the link now leads
    // to the new one.
    RawPort second(options.linkPath, 38400);
    ASSERT_TRUE(second.isOpen()) << "the link follows the new device";
    expectBootloaderOnly(second);
}

TEST_F(SimTest, ACardRunsItsApplicationOnlyAfterASuccessfulUpdate)
{
    varnosim::Options options = socketOptions(varnosim::Socket::Fixed);
    options.statePath = folder.file("socket.state");
    // Leaves an earlier card's field in the file, to show further down that a card in a socket
    // does not take it over.
    std::ofstream(options.statePath) << "varnocfg-sim state 1\nOF0 An earlier card\n";
    startCard(options);
    RawPort& line = openPort(38400);

    // q1 is acknowledged like q0, yet the card stays in its bootloader; only q0 starts the
    // application.
    EXPECT_TRUE(replies(line, bytes("q1"), kBootAck));
    expectBootloaderOnly(line);
    ASSERT_TRUE(sim->takeOut());
    ASSERT_TRUE(sim->putIn());

    line.setSpeed(38400);
    EXPECT_TRUE(replies(line, bytes("q0"), kBootAck));
    EXPECT_TRUE(replies(line, frameOf("GETID"), kNothing)) << "the bootloader is gone";
    line.setSpeed(2400);
    // An empty image's CRC: nothing was programmed.
    EXPECT_TRUE(replies(line, frameOf("GETID"), frameOf("VRNAPP B704CE")));
    EXPECT_TRUE(replies(line, frameOf("SRNR"), frameOf("SIM-000002")));
    EXPECT_TRUE(replies(line, frameOf("MDLR"), frameOf("VARNO HT-40")));
    EXPECT_TRUE(replies(line, frameOf("OF0R"), frameOf(""))) << "a new board, not the state file's";
    EXPECT_TRUE(replies(line, frameOf("OF0WBench 7"), bytes("\x06")));

    ASSERT_TRUE(sim->takeOut());
    // Read without waiting, so the state must be saved by the time takeOut returns.
    EXPECT_NE(fileText(options.statePath).find("OF0 Bench 7\n"), std::string::npos)
        << "the state file holds the card taken out";
    ASSERT_TRUE(sim->putIn());
    // The new card's empty field has replaced Bench 7 in the file, so the old text can be read
    // only between takeOut and putIn.
    EXPECT_NE(fileText(options.statePath).find("OF0 \n"), std::string::npos) << "until the next comes";
    expectBootloaderOnly(line);
}

TEST_F(SimTest, AFaultOnAChosenArrivalStaysWithThatCard)
{
    varnosim::Options options = socketOptions(varnosim::Socket::Fixed);
    std::string error;
    varnosim::ArrivalFault second;
    // For the second arrival alone, the answer to s becomes 1E 97 06 in place of the usual 1E 97
    // 05.
    ASSERT_TRUE(varnosim::parseArrivalFault("2:reply=s:1E9706", second, error)) << error;
    options.arrivalFaults = {second};
    varnosim::Fault everyCard;
    // Drops the answer to the first V of each card. The count starts again with every card, so in
    // each round of the loop the first V meets silence and the second gets 104.
    ASSERT_TRUE(varnosim::parseFault("no-reply=V@1", everyCard, error)) << error;
    options.faults = {everyCard};
    startCard(options);
    RawPort& line = openPort(38400);
    for (unsigned card = 1; card <= 3; ++card) {
        if (card > 1) {
            ASSERT_TRUE(sim->takeOut());
            ASSERT_TRUE(sim->putIn());
        }
        EXPECT_TRUE(replies(line, bytes("s"), card == 2 ? Bytes{0x1E, 0x97, 0x06} : Bytes{0x1E, 0x97, 0x05}))
            << "card " << card;
        EXPECT_TRUE(replies(line, bytes("V"), kNothing)) << "card " << card << " counts its faults afresh";
        EXPECT_TRUE(replies(line, bytes("V"), bytes("104"))) << "card " << card;
    }
}

TEST(ArrivalFaultSpec, NamesTheCardsThenTheFault)
{
    // In turn: no arrivals before the fault, arrival 0 although counting starts at 1, a word for a
    // number, no fault, an empty entry in the list, and an unknown fault.
    for (const char* bad : {"reply=x:4E", "0:silent", "x:silent", "2:", "2,:silent", "3:bogus"}) {
        varnosim::ArrivalFault f;
        std::string error;
        EXPECT_FALSE(varnosim::parseArrivalFault(bad, f, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    varnosim::ArrivalFault f;
    std::string error;
    // The split is at the first colon, so the one inside reply=x:4E stays part of the fault.
    ASSERT_TRUE(varnosim::parseArrivalFault("3,5:reply=x:4E", f, error)) << error;
    EXPECT_EQ(f.arrivals, (std::vector<int>{3, 5}));
    EXPECT_EQ(f.fault.text, "reply=x:4E");
}

TEST(SocketCommands, NeedASocketAndARunningSimulator)
{
    // The default options describe a card without a socket, so it cannot be taken out even while
    // the simulator runs.
    varnosim::Simulator bench;
    std::string error;
    ASSERT_TRUE(bench.start(&error)) << error;
    EXPECT_FALSE(bench.takeOut()) << "a card on the bench is always in";
    EXPECT_TRUE(bench.present());

    // This one has a socket but was not started, so both calls are refused.
    varnosim::Simulator stopped(socketOptions(varnosim::Socket::Fixed));
    EXPECT_FALSE(stopped.takeOut());
    EXPECT_FALSE(stopped.putIn());
}
