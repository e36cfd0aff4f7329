#pragma once
// What every SerialPort implementation does the same way over its receive ring, so that the
// platform files hold only what differs: opening, the watcher and the writes.

#include "serial/portnames.h"
#include "serial/serialport.h"

#include <wx/string.h>

#include <cstdint>
#include <utility>

class wxEvtHandler;

// The reads from the ring and the writes built on writeBytes; a platform's port adds opening,
// closing, purging, its watcher and writeBytes itself.
//
// Reads complete the way the card's replies need them to: the platform's watcher stores
// bytes in the ring the moment the driver has them, and counts a read as completed once
// 20 ms pass without a further byte, or once the read has filled the ring up to its end.
// Each completed read of at least notifyOnReceive bytes (when that is not 0) posts one
// wxCommEvent whose byteCount is the number of bytes the read stored (notifyCompletedRead).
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

private:
    const PortNames portNames;
};

// Posts one wxCommEvent for a completed read of byteCount bytes when notification asks for it.
void notifyCompletedRead(wxEvtHandler* handler, uint8_t threshold, uint32_t byteCount);
// The trace's note for an opened port: "open DEVICE 2400 8N1".
wxString openingNote(const wxString& device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                     uint8_t stopBits);
