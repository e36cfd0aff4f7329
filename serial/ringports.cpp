#include "serial/ringports.h"

#include "serial/commevent.h"
#include "serial/ticks.h"

namespace {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;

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

void notifyCompletedRead(wxEvtHandler* handler, uint8_t threshold, uint32_t byteCount)
{
    if (byteCount == 0 || threshold == 0 || byteCount < threshold || !handler)
        return;
    auto* event = new wxCommEvent(wxEVT_COMM_RECEIVE, 0);
    event->byteCount = byteCount;
    wxQueueEvent(handler, event);
}

wxString openingNote(const wxString& device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                     uint8_t stopBits)
{
    static const char* const parityLetters[] = {"N", "O", "E", "M", "S"};
    return wxString::Format("open %s %u %d%s%s", device, baudRate, int(dataBits),
                            parity < 5 ? parityLetters[parity] : "?",
                            stopBits == 0 ? "1" : stopBits == 1 ? "1.5" : "2");
}
