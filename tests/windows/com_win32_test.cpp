// com_win32 through Wine's serial driver on a pseudo-terminal, with the simulated card on
// the other side.
#include "serial/ticks.h"
#include "sim/conventions.h"
#include "tests/windows/simport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

const uint8_t MDLR[] = {'M', 'D', 'L', 'R'};

std::string modelReply()
{
    return std::string("\x02") + varnosim::kDefaultModel + "\x03";
}

} // namespace

TEST(ComWin32, OpensAndClosesAgain)
{
    const uint8_t number = simulatedCardPort();
    com_win32 port(nullptr);
    EXPECT_FALSE(port.portExists(0));
    EXPECT_FALSE(openApplication(port, 0));
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.portExists(number));

    // Windows refuses a second open of a COM port (share mode 0); Wine does not enforce
    // that for devices, so it is not asserted here.
    ASSERT_TRUE(openApplication(port, number));
    EXPECT_TRUE(port.closePort());
    EXPECT_TRUE(port.closePort()) << "closing a closed port does nothing";
    EXPECT_TRUE(port.portExists(number));
    ASSERT_TRUE(openApplication(port, number)) << "the same object opens again";
    EXPECT_TRUE(port.closePort());
}

TEST(ComWin32, WaitsEndOnTimeWhenNothingComes)
{
    com_win32 port(nullptr);
    ASSERT_TRUE(openApplication(port, simulatedCardPort()));
    uint8_t byte = 0x55;
    const uint32_t start = tickCount();
    EXPECT_FALSE(port.readByte(byte, 200));
    EXPECT_GE(tickCount() - start, 200u);
    EXPECT_EQ(byte, 0);
    uint8_t buffer[4];
    EXPECT_EQ(port.readBytes(buffer, 4, 4, 0), 0);
    EXPECT_EQ(port.takeByte(), 0);
    EXPECT_FALSE(port.hasData());
    EXPECT_TRUE(port.writeBytes(nullptr, 0));
}

// The card sends a reply in one burst: one completed read, one notification with the
// whole reply, and the reply in the ring in order.
TEST(ComWin32, AReplyCompletesOneReadAndOneNotification)
{
    ReceivedEvents events;
    com_win32 port(&events);
    ASSERT_TRUE(openApplication(port, simulatedCardPort()));
    port.notifyOnReceive = 1;
    ASSERT_TRUE(port.writeFrame(MDLR, sizeof MDLR));
    const std::string expected = modelReply();
    std::string got;
    uint8_t byte = 0;
    while (got.size() < expected.size() && port.readByte(byte, 1000))
        got += static_cast<char>(byte);
    EXPECT_EQ(got, expected);
    // The read completes 20 ms after the last byte.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(events.take(), std::vector<uint32_t>{static_cast<uint32_t>(expected.size())});

    port.notifyOnReceive = 0;
    ASSERT_TRUE(port.writeFrame(MDLR, sizeof MDLR));
    ASSERT_TRUE(port.waitForData(1000));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(events.take().empty()) << "no notification while it is off";
    EXPECT_TRUE(port.hasData());
    EXPECT_TRUE(port.purge());
    EXPECT_FALSE(port.hasData());
}

// More than the ring holds: the ring keeps the first 256 bytes in order, and after taking
// them the next replies come through again.
TEST(ComWin32, AFullRingKeepsItsBytes)
{
    com_win32 port(nullptr);
    ASSERT_TRUE(openApplication(port, simulatedCardPort()));
    const std::string reply = modelReply();
    const size_t replies = 256 / reply.size() + 2;
    for (size_t i = 0; i < replies; ++i) {
        ASSERT_TRUE(port.writeFrame(MDLR, sizeof MDLR));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    uint8_t ring[300];
    EXPECT_EQ(port.readBytes(ring, sizeof ring, sizeof ring, 300), 256);
    for (size_t i = 0; i < 256; ++i)
        ASSERT_EQ(ring[i], static_cast<uint8_t>(reply[i % reply.size()])) << i;

    ASSERT_TRUE(port.purge());
    ASSERT_TRUE(port.writeFrame(MDLR, sizeof MDLR));
    uint8_t again[64];
    EXPECT_EQ(port.readBytes(again, sizeof again, static_cast<uint16_t>(reply.size()), 1000),
              reply.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(again), reply.size()), reply);
}

// Wine's serial driver ends every event wait at once with an empty mask (and starts a thread
// for each); a watcher that asks again after a short pause keeps the process busy while
// nothing comes. On a quiet line the open port must cost next to nothing, and the next
// reply must still come through.
TEST(ComWin32, AQuietLineCostsNoProcessorTime)
{
    com_win32 port(nullptr);
    ASSERT_TRUE(openApplication(port, simulatedCardPort()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double before = processorSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double used = processorSeconds() - before;
    EXPECT_LT(used, 0.1) << "the watcher used " << used << " s of processor time in 2 s of quiet";

    ASSERT_TRUE(port.writeFrame(MDLR, sizeof MDLR));
    const std::string expected = modelReply();
    uint8_t reply[64];
    EXPECT_EQ(port.readBytes(reply, sizeof reply, static_cast<uint16_t>(expected.size()), 1000), expected.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), expected.size()), expected);
}
