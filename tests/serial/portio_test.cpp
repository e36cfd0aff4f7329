// Reading through the ring, purging, writing.
#include "tests/serial/porttest.h"

namespace {

// Starts each test with com1 open and notification left off, so received bytes stay in the ring
// until the test takes them.
class OpenPortTest : public PortTest
{
protected:
    void SetUp() override
    {
        PortTest::SetUp();
        ASSERT_TRUE(openApplicationLink());
    }

    // Waits until the watcher has stored at least one byte.
    void awaitData() { ASSERT_TRUE(port.waitForData(1000)); pause(30); }
};

// Makes test data in which a shift or a lost stretch shows. Since 7 is odd, the first 256 values
// all differ; i / 256 then moves each further lap by one, so byte 0 is 0 but byte 256 is 1793 mod
// 256 = 1, and data one ring length off does not compare equal.
std::vector<uint8_t> pattern(size_t length)
{
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return bytes;
}

TEST_F(OpenPortTest, ReadByteTimesOutWithoutUsingTheProcessor)
{
    const double wallStart = clockMs(CLOCK_MONOTONIC);
    const double cpuStart = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    // Starts as something other than 0, to show that a failed read sets the byte to 0 and does not
    // leave it alone.
    uint8_t byte = 0x55;
    EXPECT_FALSE(port.readByte(byte, 1000));
    const double cpu = clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    const double wall = clockMs(CLOCK_MONOTONIC) - wallStart;
    EXPECT_EQ(byte, 0);
    EXPECT_GE(wall, 999.0);
    EXPECT_LT(wall, 1500.0);
    EXPECT_LT(cpu, 50.0) << "a one-second wait must block, not spin";
}

TEST_F(OpenPortTest, ReadByteWakesAsSoonAsAByteArrives)
{
    // Sends while the main thread is already waiting. Success well before the 2000 ms time-out
    // shows that the arrival ended the wait. The thread uses the fixture's peer, so it is joined
    // before the test returns.
    std::thread late([this] {
        pause(100);
        peer.send({0x7E});
    });
    const double start = clockMs(CLOCK_MONOTONIC);
    uint8_t byte = 0;
    EXPECT_TRUE(port.readByte(byte, 2000));
    EXPECT_LT(clockMs(CLOCK_MONOTONIC) - start, 1000.0);
    EXPECT_EQ(byte, 0x7E);
    late.join();
}

TEST_F(OpenPortTest, TimeOutZeroLooksOnce)
{
    uint8_t byte = 0x55;
    EXPECT_FALSE(port.readByte(byte, 0));
    EXPECT_EQ(byte, 0);
    peer.send({0x31, 0x32});
    awaitData();
    EXPECT_TRUE(port.readByte(byte, 0));
    EXPECT_EQ(byte, 0x31);

    // Here the two reads differ: with time-out 0 readByte still takes a byte that is there, while
    // readBytes returns 0 and leaves 0x32 in the ring.
    uint8_t buffer[4] = {};
    EXPECT_EQ(port.readBytes(buffer, 4, 4, 0), 0) << "the time is tested before the ring";
    EXPECT_TRUE(port.hasData());
}

TEST_F(OpenPortTest, ReadBytesStopsAtCountCapacityOrTimeOut)
{
    uint8_t buffer[8] = {};
    peer.send({1, 2, 3});
    awaitData();
    const double start = clockMs(CLOCK_MONOTONIC);
    // The arguments are buffer, capacity, count and time-out. Five bytes are asked for and three
    // are there, so the call uses up its 200 ms and returns the three.
    EXPECT_EQ(port.readBytes(buffer, 8, 5, 200), 3);
    EXPECT_GE(clockMs(CLOCK_MONOTONIC) - start, 199.0) << "waited for the missing two";
    EXPECT_EQ(buffer[2], 3);

    peer.send({4, 5, 6, 7});
    awaitData();
    // Of 4, 5, 6, 7 the count of 2 takes 4 and 5. The next call asks for five but has room for
    // one, so it takes 6 and leaves 7 for takeByte.
    EXPECT_EQ(port.readBytes(buffer, 8, 2, 1000), 2);
    EXPECT_EQ(port.readBytes(buffer, 1, 5, 1000), 1) << "never past the capacity";
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(port.takeByte(), 7);
}

// A 0 from takeByte can be a received 0x00 or an empty ring; only hasData, asked beforehand, tells
// them apart.
TEST_F(OpenPortTest, TakeByteOnAnEmptyRingAnswersZero)
{
    EXPECT_FALSE(port.hasData());
    EXPECT_EQ(port.takeByte(), 0);
    EXPECT_FALSE(port.hasData());
    peer.send({0x00, 0x42});
    awaitData();
    EXPECT_TRUE(port.hasData());
    EXPECT_EQ(port.takeByte(), 0x00);
    EXPECT_EQ(port.takeByte(), 0x42);
    EXPECT_FALSE(port.hasData());
}

TEST_F(OpenPortTest, ThreeHundredBytesWrapAroundTheRing)
{
    const std::vector<uint8_t> sent = pattern(300);
    std::vector<uint8_t> taken;
    // Sent in three parts, each taken out before the next, so the ring never overflows, yet 300
    // bytes in all exceed its 256 places and the positions have to go round.
    for (size_t at = 0; at < sent.size(); at += 100) {
        peer.send(std::vector<uint8_t>(sent.begin() + long(at), sent.begin() + long(at) + 100));
        uint8_t byte = 0;
        while (taken.size() < at + 100 && port.readByte(byte, 1000))
            taken.push_back(byte);
    }
    EXPECT_EQ(taken, sent);
    EXPECT_FALSE(port.hasData());
}

// Nothing is read during the burst: the first 256 bytes stay in order and the last 44 are lost,
// without overwriting older ones.
TEST_F(OpenPortTest, AFullRingKeepsWhatItHolds)
{
    const std::vector<uint8_t> sent = pattern(300);
    peer.send(sent);
    pause(200);
    std::vector<uint8_t> taken;
    while (port.hasData())
        taken.push_back(port.takeByte());
    EXPECT_EQ(taken, std::vector<uint8_t>(sent.begin(), sent.begin() + 256))
        << "a full ring is not empty, and the bytes that did not fit are the ones dropped";
}

TEST_F(OpenPortTest, PurgeDiscardsWhatIsPending)
{
    peer.send({1, 2, 3});
    awaitData();
    EXPECT_TRUE(port.purge());
    EXPECT_FALSE(port.hasData());
    peer.send({9});
    uint8_t byte = 0;
    EXPECT_TRUE(port.readByte(byte, 1000));
    EXPECT_EQ(byte, 9) << "the ring works on after a purge";

    port.closePort();
    // On a closed port purge fails, unlike closePort, which may be repeated.
    EXPECT_FALSE(port.purge());
}

TEST_F(OpenPortTest, WritesReachTheLine)
{
    EXPECT_TRUE(port.writeBytes(nullptr, 0));
    EXPECT_TRUE(peer.receive(50).empty()) << "length 0 sends nothing";

    // A frame without payload is still a frame: the null pointer is not read and the two framing
    // bytes go out.
    EXPECT_TRUE(port.writeFrame(nullptr, 0));
    EXPECT_EQ(peer.receive(), (std::vector<uint8_t>{0x02, 0x03}));

    const uint8_t payload[] = {'M', 'D', 'L', 'R'};
    EXPECT_TRUE(port.writeFrame(payload, 4));
    EXPECT_TRUE(port.writeByte(0x0A));
    EXPECT_EQ(peer.receive(), (std::vector<uint8_t>{0x02, 'M', 'D', 'L', 'R', 0x03, 0x0A}));

    port.closePort();
    EXPECT_FALSE(port.writeByte(0x0A));
}

TEST_F(OpenPortTest, AWriteTheLineCannotTakeFailsOnceItsTimeIsUp)
{
    // Nobody reads the far end, so the driver's queue fills and stays full. A fast line
    // keeps the wait short: one second plus what the block needs on the line.
    port.closePort();
    ASSERT_TRUE(port.openPort(peer.port(), 921600, 8, 0, 0, 0));
    // These are 98304 bytes. At ten bits each they need about 1.07 s at 921600 baud, so the write
    // gives up after roughly two seconds; at 2400 baud they would need nearly seven minutes.
    const std::vector<uint8_t> block = pattern(96 * 1024);
    const double allowed = writeTimeFor(static_cast<int32_t>(block.size()), 921600);
    const double start = clockMs(CLOCK_MONOTONIC);
    const double cpuStart = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    EXPECT_FALSE(port.writeBytes(block.data(), static_cast<int32_t>(block.size())));
    const double wall = clockMs(CLOCK_MONOTONIC) - start;
    EXPECT_GE(wall, allowed - 1);
    EXPECT_LT(wall, allowed + 500);
    EXPECT_LT(clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart, 100.0);

    // Takes away what the driver had accepted of the block, so the line has room again and the
    // next receive shows only what is sent from here on.
    peer.receive(50);
    EXPECT_TRUE(port.writeByte(0x06));
    EXPECT_EQ(peer.receive(), std::vector<uint8_t>{0x06}) << "nothing of the failed block trails";
}

} // namespace
