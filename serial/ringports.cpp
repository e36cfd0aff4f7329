/*
 * Implements the reads, framing and read-completion rule shared by the platform ports. On the
 * watcher side, keep stores driver bytes and counts them into the read in progress; untilQuiet or
 * a used-up room leads to endRead, which may post an event and clears the counts. On the owner's
 * side, reads take from the ring and sleep while it is empty.
 */
#include "serial/ringports.h"

#include "serial/commevent.h"
#include "serial/ticks.h"
#include "serial/trace.h"

#include <algorithm>

namespace {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;

void notifyCompletedRead(wxEvtHandler* handler, uint8_t threshold, uint32_t byteCount)
{
    if (byteCount == 0 || threshold == 0 || byteCount < threshold || !handler)
        return;
    auto* event = new wxCommEvent(wxEVT_COMM_RECEIVE, 0);
    event->byteCount = byteCount;
    // wxQueueEvent takes ownership of the event and may be called from the watcher thread.
    wxQueueEvent(handler, event);
}

} // namespace

bool RingPort::portExists(uint8_t port)
{
    return port != 0 && deviceOpens(portNames.devicePath(port));
}

bool RingPort::openPort(uint8_t port, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                        uint8_t stopBits, uint8_t flowControl)
{
    if (port == 0)
        return false;
    return openDevice(portNames.devicePath(port), baudRate, dataBits, parity, stopBits, flowControl);
}

bool RingPort::readByte(uint8_t& byte, uint32_t timeout)
{
    // Only the owning thread takes bytes, so one that was waited for is still there to take.
    if (rx.waitForData(timeout) && rx.take(byte))
        return true;
    byte = 0;
    return false;
}

uint8_t RingPort::takeByte()
{
    uint8_t byte = 0;
    rx.take(byte);
    return byte;
}

uint16_t RingPort::readBytes(uint8_t* destination, uint16_t capacity, uint16_t count,
                            uint32_t timeout)
{
    const Deadline deadline(timeout);
    uint16_t stored = 0;
    while (!deadline.expired() && stored < count && stored < capacity) {
        if (rx.take(destination[stored]))
            ++stored;
        else if (!rx.waitForData(deadline.remaining()) && rx.hungUp())
            break;
    }
    return stored;
}

bool RingPort::writeByte(uint8_t byte)
{
    return writeBytes(&byte, 1);
}

bool RingPort::writeFrame(const uint8_t* data, int32_t length)
{
    writeByte(STX);
    writeBytes(data, length);
    return writeByte(ETX);
}

uint32_t RingPort::roomLeft()
{
    // With the write index at 250 a new read may take 6 bytes; after 4 of them, 2 are left.
    if (received == 0)
        requested = ReceiveRing::size - rx.writeIndex();
    return requested - received;
}

void RingPort::keep(const uint8_t* bytes, uint32_t count, uint32_t generation)
{
    if (trace)
        trace->received(bytes, count);
    // Called for its effect: it fixes requested for a new read, and must run before store moves
    // the write index.
    roomLeft();
    received += count;
    // Dropped bytes count as received but not as delivered, so the event reports only what reached
    // the ring.
    delivered += rx.store(bytes, count, generation);
    lastByteAt = tickCount();
    if (received >= requested)
        endRead();
}

uint32_t RingPort::untilQuiet()
{
    if (received == 0)
        return noReadPending;
    // Counted from the last byte, so that wake-ups in between (Wine's empty completions,
    // an interrupted poll) do not restart the gap.
    const uint32_t quiet = tickCount() - lastByteAt;
    // With the last byte 12 ms ago, 8 ms remain.
    if (quiet < readGap)
        return readGap - quiet;
    endRead();
    return noReadPending;
}

void RingPort::endRead()
{
    notifyCompletedRead(notifyWindow, notifyOnReceive, delivered);
    // received at 0 is what marks that no read is in progress.
    received = delivered = 0;
}

uint32_t writeTimeFor(int32_t length, uint32_t baudRate)
{
    const uint64_t bits = 10ULL * static_cast<uint64_t>(length > 0 ? length : 0);
    const uint64_t rate = baudRate > 0 ? baudRate : 1;
    // Rounded up: 4096 bytes at 38400 are 40960 bits, 1067 ms on the line, 2067 ms in all.
    const uint64_t onLine = (bits * 1000 + rate - 1) / rate;
    // Capped so that adding writeWait cannot overflow.
    return writeWait + static_cast<uint32_t>(std::min<uint64_t>(onLine, UINT32_MAX - writeWait));
}

wxString openingNote(const wxString& device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                     uint8_t stopBits)
{
    static const char* const parityLetters[] = {"N", "O", "E", "M", "S"};
    return wxString::Format("open %s %u %d%s%s", device, baudRate, int(dataBits),
                            parity < 5 ? parityLetters[parity] : "?",
                            stopBits == 0 ? "1" : stopBits == 1 ? "1.5" : "2");
}
