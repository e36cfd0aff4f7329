#pragma once
// What every SerialPort implementation does the same way over its receive ring, so that the
// platform files hold only what differs: opening, the watcher and the writes.

#include "serial/serialport.h"

#include <wx/string.h>

#include <cstdint>

class wxEvtHandler;

// The reads from the ring and the writes built on writeBytes; a platform's port adds opening,
// closing, purging, its watcher and writeBytes itself.
class RingPort : public SerialPort
{
public:
    using SerialPort::SerialPort;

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
};

// Posts one wxCommEvent for a completed read of byteCount bytes when notification asks for it.
void notifyCompletedRead(wxEvtHandler* handler, uint8_t threshold, uint32_t byteCount);
// The trace's note for an opened port: "open DEVICE 2400 8N1".
wxString openingNote(const wxString& device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                     uint8_t stopBits);
