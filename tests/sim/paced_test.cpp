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

// A station probes the new application soon after the update and retries: the first answer
// comes only once the application has started, 300 ms after the bootloader's ack.
TEST_F(SimTest, PacedTheApplicationListensOnlyAfterItsStartTime)
{
    varnosim::Options options;
    options.paced = true;
    options.socket = varnosim::Socket::Fixed;
    startCard(options);
    openPort(38400);
    const auto sent = Clock::now();
    port->send(bytes("q0"));
    EXPECT_BYTES(port->receive(1, 2000), Bytes{0x0D});
    port->setSpeed(2400);
    Bytes reply;
    while (reply.empty() && Clock::now() - sent < std::chrono::seconds(5)) {
        port->send(frameOf("SRNR"));
        reply = port->receive(12, 150);
    }
    const Bytes rest = port->receive(12 - reply.size(), 2000);
    reply.insert(reply.end(), rest.begin(), rest.end());
    EXPECT_BYTES(reply, frameOf("SIM-000001"));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count(), 300);
}
