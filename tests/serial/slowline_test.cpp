// Writes on a line that drains at its speed, as a real UART does: a block takes its line
// time on top of the write's own second.
#include "tests/serial/porttest.h"
#include "tests/serial/slowline.h"
#include "tests/support/rowname.h"

namespace {

struct SlowWrite
{
    const char* name;
    uint32_t baudRate;
    uint32_t drainsPerSecond; // what the line really takes: below baudRate / 10 when stalled
    size_t length;
    bool written;
};

class SlowLineTest : public PortTest, public ::testing::WithParamInterface<SlowWrite>
{
protected:
    void TearDown() override { slowLine({}, 0); }
};

TEST_P(SlowLineTest, AWriteWaitsForItsLineTimeAndNoLonger)
{
    const SlowWrite& c = GetParam();
    ASSERT_TRUE(port.openPort(peer.port(), c.baudRate, 8, 0, 0, 0));
    slowLine(peer.slave().ToStdString(), c.drainsPerSecond);
    const std::vector<uint8_t> block(c.length, 0x5A);
    const double allowed = writeTimeFor(static_cast<int32_t>(c.length), c.baudRate);
    const double start = clockMs(CLOCK_MONOTONIC);
    EXPECT_EQ(port.writeBytes(block.data(), static_cast<int32_t>(c.length)), c.written);
    const double wall = clockMs(CLOCK_MONOTONIC) - start;
    const double onLine = 1000.0 * static_cast<double>(c.length) / c.drainsPerSecond;
    if (c.written) {
        EXPECT_GE(wall, onLine - 5) << "done only once the bytes have left";
        EXPECT_EQ(peer.receive().size(), c.length);
    } else {
        EXPECT_GE(wall, allowed - 1);
        EXPECT_LT(wall, allowed + 300);
    }
}

// A 4 KiB firmware block needs 1.07 s at 38400 bit/s: more than a second, well within its
// time. A line that takes bytes slower than its speed (a stalled adapter) is given up on.
const SlowWrite slowWrites[] = {
    {"4 KiB page at 38400", 38400, 3840, 4096, true},
    {"frame at 2400", 2400, 240, 40, true},
    {"stalled line", 38400, 1000, 4096, false},
};
INSTANTIATE_TEST_SUITE_P(Lines, SlowLineTest, ::testing::ValuesIn(slowWrites), RowName());

} // namespace
