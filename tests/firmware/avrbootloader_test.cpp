// The bootloader client against the test's own peer on a pseudo-terminal, which answers
// each request the moment it has arrived, so only real silence costs time. (A reply queued
// before its request would be thrown away by the client as noise.)
#include "firmware/avrbootloader.h"
#include "serial/com_posix.h"
#include "serial/portnames.h"
#include "serial/trace.h"
#include "tests/firmware/recorder.h"
#include "tests/serial/ptypeer.h"
#include "tests/support/rowname.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The values wrap after 255, so byte 256 is 0 again. With pages of 128 the first block holds 0 to
// 127 and the second 128 to 255, which makes swapped or repeated blocks show in the comparison.
Bytes counting(size_t length)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

const Bytes kAck = {0x0D};

// One reply for each request, in turn.
using Replies = std::vector<Bytes>;

Replies times(int count, const Bytes& reply)
{
    return Replies(static_cast<size_t>(count), reply);
}

// The bootloader's side: each request (a burst of bytes, as the client sends every command
// in one write) is answered with the next of the replies, until they run out; the reply
// of a request numbered in `late` (from 0) only after that many milliseconds.
class AnsweringPeer
{
public:
    AnsweringPeer(const PtyPeer& pty, Replies replies, std::map<size_t, int> late = {})
        : m_pty(pty), m_replies(std::move(replies)), m_late(std::move(late)), m_thread([this] { run(); })
    {
    }
    ~AnsweringPeer()
    {
        m_stop = true;
        m_thread.join();
    }
    AnsweringPeer(const AnsweringPeer&) = delete;
    AnsweringPeer& operator=(const AnsweringPeer&) = delete;

    Bytes received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

private:
    void run()
    {
        size_t next = 0;
        while (!m_stop) {
            const Bytes request = m_pty.receive(5);
            if (request.empty())
                continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.insert(m_received.end(), request.begin(), request.end());
            }
            if (const auto delay = m_late.find(next); delay != m_late.end())
                std::this_thread::sleep_for(std::chrono::milliseconds(delay->second));
            if (next < m_replies.size())
                m_pty.send(m_replies[next]);
            ++next;
        }
    }

    const PtyPeer& m_pty;
    const Replies m_replies;
    const std::map<size_t, int> m_late;
    mutable std::mutex m_mutex;
    Bytes m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Opens a port on the peer's pseudo-terminal before each test and closes it afterwards. A fatal
// failure in SetUp keeps the test body from running, but googletest still calls TearDown.
class BootloaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
        ASSERT_TRUE(port.openPort(peer.port(), 38400, 8, 0, 0, 0));
    }
    void TearDown() override
    {
        port.closePort();
    }

    PtyPeer peer;
    // Must be declared after the peer, since members are built in this order and the initializer
    // calls peer.names().
    com_posix port{nullptr, peer.names()};
    ReportLog reports;
    RecordingObserver gauge;
};

struct Exchange
{
    const char* name;
    int32_t pageSize;
    Replies replies;
    // Its return value is compared with result. The setAddress rows return true themselves, so
    // there a refused address shows only in errors.
    std::function<bool(AVRBootloader&, ProgressGauge&)> operation;
    Bytes sent;
    bool result;
    std::vector<std::string> errors;
    int gaugeSteps;
};

// Must come before the table, whose initializers already copy ranges out of it; objects in one
// source file are initialized in order of definition.
const Bytes kBlockData = counting(300);

const Exchange kExchanges[] = {
    {"address up to 0xFFFF", -1, {kAck}, [](AVRBootloader& b, ProgressGauge&) { b.setAddress(0xFFFF); return true; },
     {0x61, 0xFF, 0xFF}, true, {}, 0},
    {"extended address", -1, {kAck}, [](AVRBootloader& b, ProgressGauge&) { b.setAddress(0x10000); return true; },
     {0x68, 0x01, 0x00, 0x00}, true, {}, 0},
    {"address not acknowledged", -1, {{'?'}},
     [](AVRBootloader& b, ProgressGauge&) { b.setAddress(0x1234); return true; }, {0x61, 0x12, 0x34}, true,
     {"Setting address for programming operations failed!"}, 0},
    {"flash byte at an odd address", -1, times(5, kAck),
     [](AVRBootloader& b, ProgressGauge&) { return b.writeFlashByte(0x101, 0x5A); },
     {'a', 0x00, 0x80, 'c', 0xFF, 'C', 0x5A, 'a', 0x00, 0x80, 'm'}, true, {}, 0},
    {"flash byte at an even address, nothing acknowledged", -1, times(5, {'?'}),
     [](AVRBootloader& b, ProgressGauge&) { return b.writeFlashByte(0x100, 0x5A); },
     {'a', 0x00, 0x80, 'c', 0x5A, 'C', 0xFF, 'a', 0x00, 0x80, 'm'}, true,
     {"Setting address for programming operations failed!", "Writing Flash low byte failed!",
      "Writing Flash high byte failed!", "Setting address for programming operations failed!",
      "Writing Flash page failed!"},
     0},
    {"300 bytes in pages of 128", 128, times(4, kAck),
     [](AVRBootloader& b, ProgressGauge& g) { return b.writeApplicationBlocks(kBlockData.data(), 300, &g); },
     Bytes{'a', 0, 0} + Bytes{0x41, 0x00, 0x80, 0x46} + Bytes(kBlockData.begin(), kBlockData.begin() + 128) +
         Bytes{0x41, 0x00, 0x80, 0x46} + Bytes(kBlockData.begin() + 128, kBlockData.begin() + 256) +
         Bytes{0x41, 0x00, 0x2C, 0x46} + Bytes(kBlockData.begin() + 256, kBlockData.end()),
     true, {}, 3},
    {"flash blocks with an odd tail", 4, times(3, kAck),
     [](AVRBootloader& b, ProgressGauge& g) { return b.writeFlashBlocks(kBlockData.data(), 7, &g); },
     Bytes{'a', 0, 0, 'B', 0, 4, 'F', 0, 1, 2, 3, 'B', 0, 4, 'F', 4, 5, 6, 0xFF}, true, {}, 2},
    {"length 0", 128, {kAck}, [](AVRBootloader& b, ProgressGauge& g) { return b.writeApplicationBlocks(nullptr, 0, &g); },
     {'a', 0, 0}, true, {}, 0},
    {"page size not set", -1, {}, [](AVRBootloader& b, ProgressGauge& g) { return b.writeApplicationBlocks(kBlockData.data(), 300, &g); },
     {}, false, {"Programmer page size is not set!"}, 0},
    {"page size 0", 0, {}, [](AVRBootloader& b, ProgressGauge& g) { return b.writeApplicationBlocks(kBlockData.data(), 300, &g); },
     {}, false, {"Programmer page size is not set!"}, 0},
    {"second block not acknowledged", 128, {kAck, kAck, {'?'}},
     [](AVRBootloader& b, ProgressGauge& g) { return b.writeApplicationBlocks(kBlockData.data(), 300, &g); },
     Bytes{'a', 0, 0} + Bytes{0x41, 0x00, 0x80, 0x46} + Bytes(kBlockData.begin(), kBlockData.begin() + 128) +
         Bytes{0x41, 0x00, 0x80, 0x46} + Bytes(kBlockData.begin() + 128, kBlockData.begin() + 256),
     false, {"Writing Flash page failed!"}, 1},
    {"application erase answered '?'", -1, {{'?'}}, [](AVRBootloader& b, ProgressGauge&) { return b.eraseApplicationSection(); },
     {'E'}, true, {"Application section erase failed!"}, 0},
    {"EEPROM erase", -1, {kAck}, [](AVRBootloader& b, ProgressGauge&) { return b.eraseEEPROM(); }, {'e'}, true, {}, 0},
    {"EEPROM byte above 64k", -1, {kAck, {'?'}},
     [](AVRBootloader& b, ProgressGauge&) { return b.writeEEPROMByte(0x12345, 0x77); },
     {'h', 0x01, 0x23, 0x45, 'D', 0x77}, true,
     {"EEPROM addresses above 64k are currently not supported!", "Writing byte to EEPROM failed!"}, 0},
    {"lock bits not acknowledged", -1, {{'?'}}, [](AVRBootloader& b, ProgressGauge&) { return b.writeLockBits(0xEF); },
     {'l', 0xEF}, true, {"Writing lock bits failed!"}, 0},
    {"CRC write", -1, {kAck}, [](AVRBootloader& b, ProgressGauge&) { return b.writeApplicationCRC({0x12, 0x34, 0x56}); },
     {'X', 0x12, 0x34, 0x56}, true, {}, 0},
    {"CRC write refused", -1, {{'?'}},
     [](AVRBootloader& b, ProgressGauge&) { return b.writeApplicationCRC({0x12, 0x34, 0x56}); },
     {'X', 0x12, 0x34, 0x56}, false, {}, 0},
    {"finish with failure, refused", -1, {{0x00}}, [](AVRBootloader& b, ProgressGauge&) { return b.finishUpdate('1'); },
     {'q', '1'}, false, {}, 0},
    {"signature", -1, {{0x1E, 0x95, 0x02}},
     [](AVRBootloader& b, ProgressGauge&) { return b.checkSignature({0x1E, 0x95, 0x02}); }, {'s'}, true, {}, 0},
    {"signature differs in its last byte", -1, {{0x1E, 0x95, 0x0F}},
     [](AVRBootloader& b, ProgressGauge&) { return b.checkSignature({0x1E, 0x95, 0x02}); }, {'s'}, false, {}, 0},
    {"fuse bits", -1, {{0xD9}, {0xE1}},
     [](AVRBootloader& b, ProgressGauge&) {
         uint32_t fuses = 0;
         return b.readFuseBits(fuses) && fuses == 0xD9u * 256 + 0xE1u;
     },
     {'N', 'F'}, true, {}, 0},
    {"lock and extended fuse bits", -1, {{0xFC}, {0xFD}},
     [](AVRBootloader& b, ProgressGauge&) {
         uint8_t lock = 0, extended = 0;
         return b.readLockBits(lock) && b.readExtendedFuseBits(extended) && lock == 0xFC && extended == 0xFD;
     },
     {'r', 'Q'}, true, {}, 0},
    {"version", -1, {{'1', '0', '2'}},
     [](AVRBootloader& b, ProgressGauge&) {
         uint8_t major = 0, minor = 0, revision = 0;
         return b.readVersion(major, minor, revision) && major == '1' && minor == '0' && revision == '2';
     },
     {'V'}, true, {}, 0},
    {"CRC check verdict", -1, {{'Y'}}, [](AVRBootloader& b, ProgressGauge&) { return b.checkApplicationCRC() == 'Y'; },
     {'x'}, true, {}, 0},
    {"operations without an exchange", -1, {},
     [](AVRBootloader& b, ProgressGauge&) {
         return !b.unsupportedA() && !b.unsupportedB() && !b.unsupportedC() && !b.unsupportedD() && b.noActionA() &&
                b.noActionB() && b.noActionC();
     },
     {}, true, {}, 0},
};

void PrintTo(const Exchange& e, std::ostream* out)
{
    *out << e.name;
}

class Exchanges : public BootloaderTest, public ::testing::WithParamInterface<Exchange>
{
};

} // namespace

TEST_P(Exchanges, SendTheBytesAndReadTheReplies)
{
    const Exchange& e = GetParam();
    AnsweringPeer bootloaderSide(peer, e.replies);
    gauge.gaugeValue = 10;
    AVRBootloader bootloader(&port);
    bootloader.setPageSize(e.pageSize);
    EXPECT_EQ(e.operation(bootloader, gauge), e.result);
    EXPECT_EQ(bootloaderSide.received(), e.sent);
    EXPECT_EQ(reports.at(wxLOG_Error), e.errors);
    EXPECT_EQ(gauge.gaugeValue, 10 + e.gaugeSteps);
    EXPECT_EQ(gauge.dispatches, e.gaugeSteps) << "the page repaints after each acknowledged block";
}

INSTANTIATE_TEST_SUITE_P(Bootloader, Exchanges, ::testing::ValuesIn(kExchanges), RowName());

TEST_F(BootloaderTest, ReceiveNotificationStaysOffForTheProgrammersLife)
{
    // Set to 1 first so that both changes are visible: the constructor turns it to 0, and the
    // destructor at the end of the inner scope puts the 1 back.
    port.notifyOnReceive = 1;
    {
        AVRBootloader bootloader(&port);
        EXPECT_EQ(port.notifyOnReceive, 0);
    }
    EXPECT_EQ(port.notifyOnReceive, 1);
}

TEST_F(BootloaderTest, AMissingReplyByteCostsItsSecond)
{
    AnsweringPeer bootloaderSide(peer, {{0x1E, 0x95}});
    AVRBootloader bootloader(&port);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(bootloader.checkSignature({0x1E, 0x95, 0x02}));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    EXPECT_LT(waited, std::chrono::milliseconds(1800));
}

TEST_F(BootloaderTest, AfterAHangUpABlockFailsWithoutWaitingForItsAcknowledgement)
{
    AVRBootloader bootloader(&port);
    bootloader.setPageSize(128);
    peer.send(kAck);
    peer.receive(50);
    peer.hangUp();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(bootloader.writeApplicationBlocks(kBlockData.data(), 300, &gauge));
    EXPECT_FALSE(bootloader.finishUpdate('1'));
    // A reply waited for in vain costs at least 1000 ms, so staying below that for both calls
    // together shows that neither sat out its wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_EQ(reports.at(wxLOG_Error).back(), "Writing Flash page failed!");
}

// What a display hears of the waits for acknowledgements.
class WaitingGauge : public RecordingObserver
{
public:
    void waitingForBlock(int block, uint32_t waitedMs) override { waits.emplace_back(block, waitedMs); }

    std::vector<std::pair<int, uint32_t>> waits;
};

TEST_F(BootloaderTest, ALateAcknowledgementIsToldToTheGaugeEverySecondOfTheWait)
{
    AnsweringPeer bootloaderSide(peer, times(3, kAck), {{2, 2500}});
    WaitingGauge waiting;
    waiting.gaugeValue = 0;
    AVRBootloader bootloader(&port);
    bootloader.setPageSize(128);
    EXPECT_TRUE(bootloader.writeApplicationBlocks(kBlockData.data(), 256, &waiting));
    ASSERT_EQ(waiting.waits.size(), 2u) << "block 2 waited for two and a half seconds";
    EXPECT_EQ(waiting.waits[0].first, 2);
    EXPECT_NEAR(waiting.waits[0].second, 1000, 100);
    EXPECT_NEAR(waiting.waits[1].second, 2000, 100);
    EXPECT_EQ(waiting.gaugeValue, 2);
}

// The port's notes; called on the thread that owns the port.
class NoteLog : public SerialTrace
{
public:
    void sent(const uint8_t*, size_t) override {}
    void received(const uint8_t*, size_t) override {}
    void note(const wxString& what) override { notes.push_back(str(what)); }

    std::vector<std::string> notes;
};

TEST_F(BootloaderTest, WhatCameUnaskedIsThrownAwayBeforeACommandAndTraced)
{
    NoteLog trace;
    port.closePort();
    port.setTrace(&trace);
    ASSERT_TRUE(port.openPort(peer.port(), 38400, 8, 0, 0, 0));
    // A late acknowledgement and line noise, sitting in the ring before the command.
    peer.send({0x0D, 0x41});
    peer.receive(50);
    AnsweringPeer bootloaderSide(peer, {{'?'}});
    AVRBootloader bootloader(&port);
    EXPECT_FALSE(bootloader.writeApplicationCRC({1, 2, 3})) << "the '?' answers the command, not the CR";
    EXPECT_EQ(trace.notes.back(), "discard 2 unasked bytes: 0D 41  <CR>A");
    port.closePort();
    port.setTrace(nullptr);
}

// Every write of the port reports itself to the trace once, so the trace counts writes.
class WriteCounter : public SerialTrace
{
public:
    void sent(const uint8_t*, size_t) override { ++writes; }
    void received(const uint8_t*, size_t) override {}
    void note(const wxString&) override {}

    std::atomic<int> writes{0};
};

TEST(BootloaderWrites, EachBlockAndEachCommandLeavesInOneWrite)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.ok());
    WriteCounter counter;
    com_posix port(nullptr, peer.names());
    port.setTrace(&counter);
    ASSERT_TRUE(port.openPort(peer.port(), 38400, 8, 0, 0, 0));
    const Bytes image = counting(8 * 1024);
    AnsweringPeer bootloaderSide(peer, times(1 + 64 + 1, kAck));
    {
        AVRBootloader bootloader(&port);
        bootloader.setPageSize(128);
        EXPECT_TRUE(bootloader.writeApplicationBlocks(image.data(), static_cast<int32_t>(image.size()), nullptr));
        EXPECT_EQ(counter.writes, 1 + 64) << "the address, then one write per block";
        EXPECT_TRUE(bootloader.writeApplicationCRC({1, 2, 3}));
        EXPECT_EQ(counter.writes, 1 + 64 + 1);
    }
    EXPECT_EQ(bootloaderSide.received().size(), 3 + 64 * (4 + 128) + 4);
    port.closePort();
}

TEST(BootloaderWithoutPort, ReportsAndRefusesToWork)
{
    ReportLog reports;
    AVRBootloader bootloader(nullptr);
    // A valid page size rules out the page size check as the reason for the refusal below.
    bootloader.setPageSize(128);
    EXPECT_EQ(reports.at(wxLOG_Error), std::vector<std::string>{"NULL pointer provided for communication channel!"});
    const uint8_t data[16] = {};
    EXPECT_FALSE(bootloader.writeApplicationBlocks(data, 16, nullptr));
    EXPECT_FALSE(bootloader.finishUpdate('0'));
}
