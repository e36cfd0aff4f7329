/*
 * Plays the fuzz input through the inherited ring, one byte at a time: arrive() stores the byte at
 * m_next once the ring is empty, and readByte() takes it, advances m_next and calls arrive() for
 * the next.
 */
#include "fuzz/memoryport.h"

MemoryPort::MemoryPort(const uint8_t* data, size_t size) : SerialPort(nullptr), m_data(data), m_size(size)
{
    portHandle = 0;
    arrive();
}

void MemoryPort::arrive()
{
    if (pending() && !rx.hasData())
        rx.store(m_data + m_next, 1, rx.generation());
}

bool MemoryPort::readByte(uint8_t& byte, uint32_t)
{
    byte = 0;
    if (!rx.take(byte))
        return false;
    ++m_next;
    arrive();
    return true;
}

uint8_t MemoryPort::takeByte()
{
    uint8_t byte = 0;
    readByte(byte, 0);
    return byte;
}

uint16_t MemoryPort::readBytes(uint8_t* destination, uint16_t capacity, uint16_t count, uint32_t timeout)
{
    uint16_t stored = 0;
    if (timeout == 0)
        return stored;
    while (stored < count && stored < capacity && readByte(destination[stored], timeout))
        ++stored;
    return stored;
}

bool MemoryPort::purge()
{
    // m_next moves only when a byte is taken, so the one dropped here is stored again: with m_next
    // at 4, byte 4 is still read next.
    rx.reset();
    arrive();
    return true;
}

bool MemoryPort::openPort(uint8_t, uint32_t, uint8_t, uint8_t, uint8_t, uint8_t)
{
    if (isOpen())
        return false;
    portHandle = 0;
    return true;
}

bool MemoryPort::closePort()
{
    portHandle = -1;
    return true;
}
