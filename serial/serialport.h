#pragma once
// The byte channel to the card: a serial port opened with explicit line settings, a
// 256-byte receive ring filled by a watcher thread as bytes arrive, and reads and writes
// with time-outs in milliseconds. com_posix and com_win32 implement it; platformport.h names
// the one a build uses.
//
// Threads. One thread owns a port object: it constructs it, calls every operation, reads
// and writes notifyOnReceive, and destroys it (in the program that is the GUI thread).
// No operation may be called from two threads at once. While the port is open its
// watcher thread fills the ring, posts wxCommEvent to the notify handler with
// wxQueueEvent, and reports received bytes to the trace; it touches nothing else. The
// handler must outlive the open port: close the port before destroying it.
//
// Waiting for a reply. The card protocol polls hasData()/takeByte() against a time-out;
// instead of spinning it blocks in waitForData(), which the watcher wakes:
//
//     const Deadline deadline(500);
//     while (!deadline.expired()) {
//         if (!port.waitForData(deadline.remaining()))
//             break;
//         const uint8_t byte = port.takeByte();
//         ...
//     }

#include "serial/receivering.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class SerialTrace;
class wxEvtHandler;

class SerialPort
{
public:
    // The handler may be null: nothing is posted then.
    explicit SerialPort(wxEvtHandler* handler) : notifyWindow(handler) {}
    virtual ~SerialPort() = default;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // True if the port maps to a device that can be opened exclusively now; port 0 never.
    virtual bool portExists(uint8_t port) = 0;
    // Line arguments: parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits 0 one,
    // 1 one and a half, 2 two; flow control 1 hardware output handshake (CTS and DSR on
    // Windows; POSIX terminals offer CTS alone, paired with RTS), 2 XON/XOFF both ways,
    // anything else none. The port must be closed; on success notifyOnReceive is 0.
    virtual bool openPort(uint8_t port, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                          uint8_t stopBits, uint8_t flowControl) = 0;
    // Waits up to the time-out for a byte; false with byte 0 when none came.
    virtual bool readByte(uint8_t& byte, uint32_t timeout) = 0;
    // The next byte without waiting; 0 when the ring is empty (test hasData to tell).
    virtual uint8_t takeByte() = 0;
    // Takes bytes until count (or capacity) are stored or the time-out has passed; the
    // time is tested first, so time-out 0 stores nothing. Answers the number stored.
    virtual uint16_t readBytes(uint8_t* destination, uint16_t capacity, uint16_t count,
                               uint32_t timeout) = 0;
    // The whole block within 1000 ms plus the time its bytes need on the line at the port's
    // speed (ten bits a byte), or false. Length 0 is true without any I/O.
    virtual bool writeBytes(const uint8_t* data, int32_t length) = 0;
    virtual bool writeByte(uint8_t byte) = 0;
    // STX, the data, ETX, always all three; the result is that of the ETX write.
    virtual bool writeFrame(const uint8_t* data, int32_t length) = 0;
    // Empties the ring and discards what the driver holds in both directions.
    virtual bool purge() = 0;
    // Throws away what the ring holds, and only that: the driver's output queue may still
    // hold a command on its way out. For a protocol whose replies carry no frame, before
    // each request: a byte that came while no reply was awaited (line noise, an answer
    // that came too late) would otherwise be taken for the next reply. The trace notes
    // what was thrown away. Answers the number of bytes.
    size_t discardPending();
    // Ends the watcher and releases the device; the ring keeps its contents. On a closed
    // port nothing is done and the answer is true.
    virtual bool closePort() = 0;

    bool isOpen() const { return portHandle >= 0; }
    bool hasData() const { return rx.hasData(); }
    // Blocks until a byte is pending or the time-out has passed; looks once even with 0.
    bool waitForData(uint32_t timeout) { return rx.waitForData(timeout); }
    // The device went away while open (an adapter unplugged); cleared when it is opened again.
    bool hungUp() const { return rx.hungUp(); }
    // Set while the port is closed; the port does not own the trace.
    void setTrace(SerialTrace* sink) { trace = sink; }

    // 0: no notification; n >= 1: one wxCommEvent per completed read of at least n bytes.
    std::atomic<uint8_t> notifyOnReceive{0};

protected:
    wxEvtHandler* const notifyWindow;
    int portHandle = -1;
    ReceiveRing rx;
    SerialTrace* trace = nullptr;
};
