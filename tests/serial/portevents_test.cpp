// Receive notification, draining, hang-ups and the trace.
#include "tests/serial/porttest.h"

#include "serial/unsolicited.h"
#include "serial/wirelog.h"
#include "tests/support/tempdir.h"

#include <wx/arrstr.h>
#include <wx/ffile.h>

#include <atomic>
#include <memory>

namespace {

// Each test here starts with com1 open and every completed read of at least one byte announced.
// The order matters: after opening, the threshold is expected to be 0.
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

TEST_F(NotifyingPortTest, OneBurstPostsOneEvent)
{
    peer.send({1, 2, 3, 4, 5, 6, 7});
    // Long enough for the 20 ms of silence that close a read to pass and the event to be posted.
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
    // Ends the first read, so the next two bytes are counted on their own: the result is 5 and 2,
    // not 7.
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
    // A byte that had to wait for the 20 ms gap could not be here within 19 ms.
    EXPECT_LT(clockMs(CLOCK_MONOTONIC) - start, 19.0) << "not held back until the read completes";
}

TEST_F(NotifyingPortTest, NothingIsPostedWhileNotificationIsOff)
{
    port.notifyOnReceive = 0;
    peer.send({1, 2, 3});
    pause(150);
    EXPECT_TRUE(handler.seen().empty());

    // Nobody took the first burst, so six bytes are pending after the second. A threshold of 4
    // still posts nothing, because each read of 3 is judged alone.
    port.notifyOnReceive = 4;
    peer.send({4, 5, 6});
    pause(150);
    EXPECT_TRUE(handler.seen().empty()) << "a read below the threshold";
}

TEST_F(NotifyingPortTest, DrainingTakesTheAnnouncedBytes)
{
    peer.send({0x15, 0x15, 0x15});
    pause(150);
    // Ends the test when no event came, since front() on an empty vector is undefined.
    ASSERT_EQ(handler.seen().size(), 1u);
    wxCommEvent event(wxEVT_COMM_RECEIVE, 0);
    event.byteCount = handler.seen().front();
    discardUnsolicited(port, event);
    EXPECT_FALSE(port.hasData());
}

TEST_F(NotifyingPortTest, AHangUpWakesReadersAndNeitherSpinsNorBlocksClosing)
{
    uint8_t byte = 0;
    // The hang-up comes from this second thread 100 ms into the wait, so the read below is already
    // blocked when the device goes.
    std::thread reader([&] {
        pause(100);
        peer.hangUp();
    });
    const double waitStart = clockMs(CLOCK_MONOTONIC);
    // With a time-out of 5000 ms, returning within 1000 can only mean that the hang-up itself
    // ended the wait.
    EXPECT_FALSE(port.readByte(byte, 5000));
    EXPECT_LT(clockMs(CLOCK_MONOTONIC) - waitStart, 1000.0)
        << "nothing can arrive from a device that is gone: the wait ends with it";
    reader.join();
    EXPECT_FALSE(port.writeByte(0x02));
    uint8_t buffer[8];
    // A read begun after the hang-up gets nothing either.
    EXPECT_EQ(port.readBytes(buffer, 8, 8, 5000), 0);

    const double cpuStart = clockMs(CLOCK_PROCESS_CPUTIME_ID);
    // This thread sleeps, so the processor time used during the second belongs to the other
    // threads, the watcher above all.
    pause(1000);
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
    auto doomed = std::make_unique<com_posix>(&handler, peer.names());
    ASSERT_TRUE(doomed->openPort(1, 2400, 8, 0, 0, 0));
    doomed->notifyOnReceive = 1;
    // Atomic because this thread clears it while the sending thread reads it. It must be cleared
    // before the join, or the join would never return.
    std::atomic<bool> sending{true};
    std::thread stream([&] {
        while (sending)
            peer.send({0x55, 0xAA});
    });
    pause(30);
    const double start = clockMs(CLOCK_MONOTONIC);
    doomed.reset();
    EXPECT_LT(clockMs(CLOCK_MONOTONIC) - start, 200.0);
    pause(30);
    sending = false;
    stream.join();
    handler.seen();
}

TEST_F(PortTest, TheWireLogShowsBothDirectionsDecoded)
{
    TempDir logFolder;
    WireLog log;
    // The log is declared in the test and dies before the fixture's port, so the port is closed
    // before the test ends.
    ASSERT_TRUE(log.open(logFolder.file("wire.log")));
    port.setTrace(&log);
    ASSERT_TRUE(openApplicationLink());
    const uint8_t id[] = {'G', 'E', 'T', 'I', 'D'};
    port.purge();
    port.writeFrame(id, 5);
    peer.receive();
    peer.send({0x02, 'V', 0x03, 0x15, 0xFF});
    uint8_t byte = 0;
    // Keeps reading until 200 ms bring nothing, so the five bytes are logged, as one line, before
    // "close".
    while (port.readByte(byte, 200)) {
    }
    port.closePort();

    wxString text;
    wxFFile(logFolder.file("wire.log")).ReadAll(&text);
    std::vector<wxString> lines;
    // The first 12 characters of each line are cut off before comparing, along with blanks at the
    // ends.
    for (const wxString& line : wxSplit(text.Trim(), '\n'))
        lines.push_back(line.Mid(12).Trim());
    const std::vector<wxString> expected = {
        "open " + peer.folder() + "/ports/com1 2400 8N1",
        "purge",
        ">  02 ", // STX, ETX and the payload go out as three writes
        ">  47 45 54 49 44",
        ">  03 ",
        "<  02 56 03 15 FF",
        "close",
    };
    ASSERT_EQ(lines.size(), expected.size() + 1) << text;
    EXPECT_TRUE(lines[0].StartsWith("log started")) << lines[0];
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(lines[i + 1].StartsWith(expected[i])) << lines[i + 1];
    EXPECT_TRUE(lines[4].EndsWith("GETID"));
    // Control characters appear by name and printable ones as they are; 0xFF, which has no name,
    // appears as its hex value.
    EXPECT_TRUE(lines[6].EndsWith("<STX>V<ETX><NAK><FF>")) << lines[6];
}

} // namespace
