#pragma once
// The card's side of the line for the fuzz targets: a port whose peer sends the fuzz
// input, one byte arriving whenever the one before it has been taken. Everything written
// is accepted. Once the input is used up the peer is silent, and reads report that at
// once instead of waiting out their time-outs: waiting would add nothing but time.
//
// Every port number opens onto the same peer. A purge drops nothing of the input: what the card sends is taken to be its answer to
// the command that follows the purge.

#include "serial/serialport.h"

#include <cstddef>
#include <cstdint>

class MemoryPort : public SerialPort
{
public:
    // Open from the start.
    MemoryPort(const uint8_t* data, size_t size);

    // True while the peer still has bytes to send.
    bool pending() const { return m_next < m_size; }

    bool portExists(uint8_t) override { return false; }
    bool openPort(uint8_t, uint32_t, uint8_t, uint8_t, uint8_t, uint8_t) override;
    bool readByte(uint8_t& byte, uint32_t timeout) override;
    uint8_t takeByte() override;
    uint16_t readBytes(uint8_t* destination, uint16_t capacity, uint16_t count,
                       uint32_t timeout) override;
    bool writeBytes(const uint8_t*, int32_t) override { return true; }
    bool writeByte(uint8_t) override { return true; }
    bool writeFrame(const uint8_t*, int32_t) override { return true; }
    bool purge() override;
    bool closePort() override;

private:
    // The next byte of the input goes into the ring, so that waitForData sees it.
    void arrive();

    const uint8_t* m_data;
    size_t m_size;
    size_t m_next = 0;
};
