#pragma once
// The 256-byte receive ring between a port's watcher thread (the only writer) and the
// thread that owns the port (the only reader). A short lock guards the indices and the
// count; a condition variable wakes a reader that waits for data, so no wait spins.
//
// Emptiness is judged by the count, not by comparing the indices: with exactly 256 bytes
// pending the indices meet again and would make a full ring look empty. When the ring is
// full, further bytes are dropped and the pending ones are kept in order, so what a
// reader takes is always an unbroken stretch of what arrived.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class ReceiveRing
{
public:
    static constexpr uint32_t size = 256;

    // Watcher side. Stores what fits and answers how many bytes that was. Bytes read from
    // the device before a reset carry the generation that was current then and are
    // dropped, so a purge also discards a read that was in flight.
    uint32_t store(const uint8_t* data, uint32_t length, uint32_t generation);
    uint32_t generation() const;
    uint32_t writeIndex() const;
    // The device went away (an adapter unplugged): nothing more can arrive, so waiting
    // readers are woken at once instead of sitting out their time-outs. Cleared when the
    // port is opened again.
    void setHungUp(bool hungUp);

    // Reader side.
    bool take(uint8_t& byte);
    // Everything pending, in the order it arrived; the ring is empty afterwards, but its
    // generation stays, so a read the watcher is storing now is kept.
    std::vector<uint8_t> takeAll();
    bool hasData() const;
    // Blocks until a byte is pending, the time-out has passed or the device has hung up;
    // looks once even with 0. True when a byte is pending.
    bool waitForData(uint32_t timeout);
    bool hungUp() const;
    // Count, both indices to 0; starts a new generation.
    void reset();

private:
    mutable std::mutex m_lock;
    std::condition_variable m_arrived;
    uint8_t rxBuffer[size] = {};
    uint32_t rxWriteIndex = 0;
    uint32_t rxReadIndex = 0;
    uint32_t rxCount = 0;
    uint32_t m_generation = 0;
    bool m_hungUp = false;
};
