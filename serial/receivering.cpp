/*
 * Moves bytes from the watcher to the reader through a circular buffer, with every access under
 * one mutex. store fills at the write index, take and takeAll empty at the read index, and waiting
 * readers sleep on a condition variable until bytes or a hang-up arrive.
 */
#include "serial/receivering.h"

#include <chrono>

uint32_t ReceiveRing::store(const uint8_t* data, uint32_t length, uint32_t generation)
{
    uint32_t stored = 0;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // If a driver read began in generation 4 and reset has since made it 5, its bytes are
        // dropped here.
        if (generation != m_generation)
            return 0;
        while (stored < length && rxCount < size) {
            rxBuffer[rxWriteIndex] = data[stored++];
            rxWriteIndex = (rxWriteIndex + 1) % size;
            ++rxCount;
        }
    }
    // Notified after the lock is released, so a woken reader need not wait for it.
    if (stored > 0)
        m_arrived.notify_all();
    return stored;
}

uint32_t ReceiveRing::generation() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_generation;
}

uint32_t ReceiveRing::writeIndex() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return rxWriteIndex;
}

bool ReceiveRing::take(uint8_t& byte)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (rxCount == 0)
        return false;
    byte = rxBuffer[rxReadIndex];
    rxReadIndex = (rxReadIndex + 1) % size;
    --rxCount;
    return true;
}

std::vector<uint8_t> ReceiveRing::takeAll()
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<uint8_t> pending;
    pending.reserve(rxCount);
    for (; rxCount > 0; --rxCount) {
        pending.push_back(rxBuffer[rxReadIndex]);
        rxReadIndex = (rxReadIndex + 1) % size;
    }
    return pending;
}

bool ReceiveRing::hasData() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return rxCount != 0;
}

bool ReceiveRing::waitForData(uint32_t timeout)
{
    // A fixed end time, so wake-ups without data do not lengthen the wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    std::unique_lock<std::mutex> hold(m_lock);
    m_arrived.wait_until(hold, until, [this] { return rxCount != 0 || m_hungUp; });
    // Bytes still pending after a hang-up count as data and can be read.
    return rxCount != 0;
}

void ReceiveRing::setHungUp(bool hungUp)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_hungUp = hungUp;
    }
    m_arrived.notify_all();
}

bool ReceiveRing::hungUp() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_hungUp;
}

void ReceiveRing::reset()
{
    std::lock_guard<std::mutex> hold(m_lock);
    rxCount = 0;
    // With the write index at 0, the next read has the full 256 bytes of room.
    rxWriteIndex = 0;
    rxReadIndex = 0;
    ++m_generation;
}
