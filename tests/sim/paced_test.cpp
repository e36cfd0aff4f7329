// Real timing: the card is never faster than the line and its own work allow. Only lower
// bounds are checked, so a busy machine cannot make these fail.
#include "simfixture.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

long long millisecondsFor(RawPort& port, const Bytes& request, std::size_t replySize, Bytes& reply)
{
    const auto start = Clock::now();
    port.send(request);
    reply = port.receive(replySize, 5000);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

TEST_F(SimTest, PacedRepliesTakeTheLineTimeAndTheCardsWork)
{
    varnosim::Options options;
    options.paced = true;
    startCard(options);
    openPort(2400);
    Bytes reply;
    // 6 bytes in, 13 out at 2400 bit/s (4.17 ms a byte), 10 ms to answer: at least 89 ms.
    EXPECT_GE(millisecondsFor(*port, frameOf("MDLR"), 13, reply), 89);
    EXPECT_BYTES(reply, frameOf("VARNO HT-40"));

    port->setSpeed(38400);
    // The application section erases in 480 pages of 4.5 ms.
    EXPECT_GE(millisecondsFor(*port, bytes("E"), 1, reply), 2100);
    EXPECT_BYTES(reply, Bytes{0x0D});
}
