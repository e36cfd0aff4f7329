#pragma once
// What every SerialPort implementation does the same way over its receive ring, so that the
// platform files hold only what differs: opening, the watcher and the writes.

#include "serial/portnames.h"
#include "serial/serialport.h"

#include <wx/string.h>

#include <cstdint>
#include <utility>

class wxEvtHandler;

// A read is complete once the line stays quiet this many milliseconds after its last byte.
constexpr uint32_t readGap = 20;
// A write must have left the port within this many milliseconds plus the time its bytes
// need on the line: a 4 KiB firmware block alone takes over a second at 38400 bit/s.
constexpr uint32_t writeWait = 1000;
// What untilQuiet answers while no read is in progress: wait for the first byte unbounded.
constexpr uint32_t noReadPending = UINT32_MAX;

// The reads from the ring and the writes built on writeBytes; a platform's port adds opening,
// closing, purging, its watcher and writeBytes itself.
//
// Reads complete the way the card's replies need them to: the platform's watcher stores
// bytes in the ring the moment the driver has them, and counts a read as completed once
// 20 ms pass without a further byte, or once the read has filled the ring up to its end.
// The rule lives here once (watcher side, below); each platform says only how it waits.
// Each completed read of at least notifyOnReceive bytes (when that is not 0) posts one
// wxCommEvent whose byteCount is the number of bytes the read stored.
// At 2400 bit/s a byte takes 4.2 ms, so a reply sent in one burst raises one event about
// 20 ms after its last byte.
class RingPort : public SerialPort
{
public:
    // Port numbers reach devices through the given names.
    explicit RingPort(wxEvtHandler* handler, PortNames names = PortNames())
        : SerialPort(handler), portNames(std::move(names))
    {
    }

    // Port 0 never exists; any other number is probed through the device it maps to.
    bool portExists(uint8_t port) override;
    // Whether the device opens the platform's way for probing, closed again at once.
    virtual bool deviceOpens(const wxString& device) = 0;
    // Port 0 is never opened; any other number opens the device it maps to.
    bool openPort(uint8_t port, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                  uint8_t stopBits, uint8_t flowControl) override;
    // Opens a device by its platform name with the line settings of openPort.
    virtual bool openDevice(const wxString& device, uint32_t baudRate, uint8_t dataBits,
                            uint8_t parity, uint8_t stopBits, uint8_t flowControl) = 0;
    bool readByte(uint8_t& byte, uint32_t timeout) override;
    uint8_t takeByte() override;
    uint16_t readBytes(uint8_t* destination, uint16_t capacity, uint16_t count,
                       uint32_t timeout) override;
    bool writeByte(uint8_t byte) override;
    // STX, the data, ETX through the port's own operations; the result is the ETX write's.
    bool writeFrame(const uint8_t* data, int32_t length) override;

protected:
    // Watcher side, called only from the watcher thread. The read in progress starts with
    // its first byte and may take what fits up to the ring's end.
    //   roomLeft: how many more bytes the read may take (starts a read when none is).
    //   keep: bytes read from the driver, traced and stored with the generation current
    //   when the driver read began; starts a read when none is, and completes it once it
    //   has taken its room.
    //   untilQuiet: milliseconds left of the quiet gap; completes the read once the gap has
    //   passed and answers noReadPending, as it does when no read is in progress.
    //   endRead: completes what was read so far (the device went away).
    uint32_t roomLeft();
    void keep(const uint8_t* bytes, uint32_t count, uint32_t generation);
    uint32_t untilQuiet();
    void endRead();

private:
    const PortNames portNames;
    uint32_t requested = 0; // what the read in progress may take before it completes
    uint32_t received = 0;  // what it has taken from the driver
    uint32_t delivered = 0; // what of that went into the ring
    uint32_t lastByteAt = 0;
};

// How long a write of length bytes may take at baudRate: writeWait plus ten bits a byte
// (start, eight data bits, stop).
uint32_t writeTimeFor(int32_t length, uint32_t baudRate);
// The trace's note for an opened port: "open DEVICE 2400 8N1".
wxString openingNote(const wxString& device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                     uint8_t stopBits);
