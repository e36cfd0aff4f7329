// Receive notification, draining, hang-ups and the trace.
#include "tests/serial/porttest.h"

#include "serial/drain.h"
#include "serial/trace.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// Opens com1 with notification on from the first byte. The threshold is set after opening, because
// a freshly opened port has it at 0, which means no events.
class NotifyingPortTest : public PortTest
{
protected:
    void SetUp() override
    {
        PortTest::SetUp();
        ASSERT_TRUE(openApplicationLink());
        port.notifyOnReceive = 1;
    }
};

// The pause is far longer than the 20 ms of silence that end a read, so the event has been posted
// by the time the handler is asked. The handler keeps the byte count of each event: seven bytes in
// one burst give the single entry 7.
TEST_F(NotifyingPortTest, OneBurstPostsOneEvent)
{
    peer.send({1, 2, 3, 4, 5, 6, 7});
    pause(150);
    EXPECT_EQ(handler.seen(), std::vector<uint32_t>{7});
    EXPECT_TRUE(port.hasData()) << "the event announces the bytes, it does not take them";
}

TEST_F(NotifyingPortTest, BytesCloserThanTwentyMillisecondsAreOneRead)
{
    // Paced the way a card sends at 2400 bit/s (a byte every 4 ms), then a pause.
    for (uint8_t b = 0; b < 5; ++b) {
        peer.send({b});
        pause(2);
    }
    // This silence ends the first read. Five bytes 2 ms apart are reported as one 5, and the two
    // sent after the pause as a separate 2.
    pause(100);
    peer.send({8, 9});
    pause(150);
    EXPECT_EQ(handler.seen(), (std::vector<uint32_t>{5, 2}));
}

TEST_F(NotifyingPortTest, BytesReachTheRingBeforeTheReadCompletes)
{
    peer.send({0x41});
    uint8_t byte = 0;
    const double start = clockMs(CLOCK_MONOTONIC);
    ASSERT_TRUE(port.readByte(byte, 1000));
    // The limit lies just under the 20 ms gap that ends a read: a byte handed over only with the
    // completed read would arrive too late.
    EXPECT_LT(clockMs(CLOCK_MONOTONIC) - start, 19.0) << "not held back until the read completes";
}

TEST_F(NotifyingPortTest, NothingIsPostedWhileNotificationIsOff)
{
    port.notifyOnReceive = 0;
    peer.send({1, 2, 3});
    pause(150);
    EXPECT_TRUE(handler.seen().empty());

    // The first three bytes are still in the ring, so six are pending after the next burst. There
    // is still no event, because the threshold of 4 is held against the 3 bytes of one read, not
    // against what has piled up.
    port.notifyOnReceive = 4;
    peer.send({4, 5, 6});
    pause(150);
    EXPECT_TRUE(handler.seen().empty()) << "a read below the threshold";
}

TEST_F(NotifyingPortTest, DrainingTakesTheAnnouncedBytes)
{
    peer.send({0x15, 0x15, 0x15});
    pause(150);
    ASSERT_EQ(handler.seen().size(), 1u);
    // The event is built by hand, since the handler keeps only the counts. With byteCount 3 the
    // drain has to take exactly the three bytes announced.
    wxCommEvent event(wxEVT_COMM_RECEIVE, 0);
    event.byteCount = handler.seen().front();
    drainUnsolicited(port, event);
    EXPECT_FALSE(port.hasData());
}

TEST_F(NotifyingPortTest, AHangUpNeitherSpinsNorBlocksClosing)
{
    peer.hangUp();
    pause(50);
    EXPECT_FALSE(port.writeByte(0x02));

    // This clock counts the processor time of all threads, so a watcher looping on the dead device
    // shows up here while this thread waits in readByte.
    const double cpuStart = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    uint8_t byte = 0;
    EXPECT_FALSE(port.readByte(byte, 1000));
    EXPECT_LT(clockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart, 50.0)
        << "the watcher must not spin on a device that hung up";

    const double start = clockMs(CLOCK_MONOTONIC);
    port.closePort();
    EXPECT_LT(clockMs(CLOCK_MONOTONIC) - start, 200.0);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(PortTest, DestroyingAnOpenPortInTheMiddleOfABurst)
{
    // The watcher must be gone before the ring it writes into is released; the sanitizer
    // builds catch it if not.
    auto doomed = std::make_unique<com_posix>(&handler);
    // The fixture's own port was never opened in this test, so com1 is free for this one.
    ASSERT_TRUE(doomed->openPort(1, 2400, 8, 0, 0, 0));
    doomed->notifyOnReceive = 1;
    std::atomic<bool> sending{true};
    std::thread stream([&] {
        while (sending)
            peer.send({0x55, 0xAA});
    });
    pause(30);
    const double start = clockMs(CLOCK_MONOTONIC);
    doomed.reset();
    EXPECT_LT(clockMs(CLOCK_MONOTONIC) - start, 200.0);
    // The peer goes on sending after the port is gone, which gives a surviving watcher time to
    // touch released memory.
    pause(30);
    sending = false;
    stream.join();
    // The counts are not checked, as they depend on how the burst was cut into reads.
    handler.seen();
}

// Keeps what the port reports, for comparison afterwards. One mutex guards the three vectors and
// the getters return copies, so the test can look at them while another thread is still adding.
class RecordingTrace : public SerialTrace
{
public:
    void sent(const uint8_t* data, size_t length) override { add(m_sent, data, length); }
    void received(const uint8_t* data, size_t length) override { add(m_received, data, length); }
    void note(const wxString& what) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_notes.push_back(what);
    }

    std::vector<uint8_t> sentBytes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_sent;
    }
    std::vector<uint8_t> receivedBytes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_received;
    }
    std::vector<wxString> notes()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_notes;
    }

private:
    void add(std::vector<uint8_t>& to, const uint8_t* data, size_t length)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        to.insert(to.end(), data, data + length);
    }

    std::mutex m_lock;
    std::vector<uint8_t> m_sent, m_received;
    std::vector<wxString> m_notes;
};

TEST_F(PortTest, TheTraceSeesBothDirections)
{
    RecordingTrace trace;
    // Set before opening, otherwise the "open" note would be missed.
    port.setTrace(&trace);
    ASSERT_TRUE(openApplicationLink());
    const uint8_t id[] = {'G', 'E', 'T', 'I', 'D'};
    port.purge();
    port.writeFrame(id, 5);
    peer.receive();
    peer.send({0x02, 'V', 0x03});
    uint8_t byte = 0;
    // Reads until 200 ms pass without a byte, so the whole answer has gone through the trace
    // before the port is closed.
    while (port.readByte(byte, 200)) {
    }
    port.closePort();

    // The trace sees the line, not the call: the five payload bytes appear with the 0x02 and 0x03
    // that writeFrame puts around them.
    EXPECT_EQ(trace.sentBytes(), (std::vector<uint8_t>{0x02, 'G', 'E', 'T', 'I', 'D', 0x03}));
    EXPECT_EQ(trace.receivedBytes(), (std::vector<uint8_t>{0x02, 'V', 0x03}));
    const std::vector<wxString> notes = trace.notes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0], "open " + peer.folder() + "/ports/com1 2400 8N1");
    EXPECT_EQ(notes[1], "purge");
    EXPECT_EQ(notes[2], "close");
}

} // namespace
