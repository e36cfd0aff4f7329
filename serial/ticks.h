#pragma once
// The millisecond tick every time-out of the serial link is measured with. It comes from
// the monotonic clock, so a change of the wall clock during a firmware update cannot cut a
// wait short or stretch it. Callers take differences in unsigned 32-bit arithmetic, which
// stays right across the wrap-around after 49.7 days.

#include <cstdint>

uint32_t tickCount();

// One time-out measured from the moment the object is made.
class Deadline
{
public:
    explicit Deadline(uint32_t timeout) : m_start(tickCount()), m_timeout(timeout) {}

    bool expired() const { return tickCount() - m_start >= m_timeout; }

    // Milliseconds left, 0 once expired.
    uint32_t remaining() const
    {
        const uint32_t elapsed = tickCount() - m_start;
        return elapsed >= m_timeout ? 0 : m_timeout - elapsed;
    }

private:
    uint32_t m_start;
    uint32_t m_timeout;
};
