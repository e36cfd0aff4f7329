#pragma once
// What every SerialPort implementation does the same way over its receive ring, so that the
// platform files hold only what differs: opening, the watcher and the writes.

#include <wx/string.h>

#include <cstdint>

class ReceiveRing;
class SerialPort;
class wxEvtHandler;

bool readRingByte(ReceiveRing& rx, uint8_t& byte, uint32_t timeout);
uint8_t takeRingByte(ReceiveRing& rx);
uint16_t readRingBytes(ReceiveRing& rx, uint8_t* destination, uint16_t capacity, uint16_t count,
                       uint32_t timeout);
// STX, the data, ETX through the port's own operations; the result is the ETX write's.
bool writeFramed(SerialPort& port, const uint8_t* data, int32_t length);
// Posts one wxCommEvent for a completed read of byteCount bytes when notification asks for it.
void notifyCompletedRead(wxEvtHandler* handler, uint8_t threshold, uint32_t byteCount);
// The trace's note for an opened port: "open DEVICE 2400 8N1".
wxString openingNote(const wxString& device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                     uint8_t stopBits);
