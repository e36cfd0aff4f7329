#pragma once
// A request to stop a long card or bootloader job at the next exchange boundary: the
// command line sets it from its signal handlers (Ctrl-C, SIGTERM, SIGHUP) and when its
// standard output is closed; the loops that talk to the card look at it between exchanges,
// never in the middle of one, so the card is never left with half a frame. The window never
// sets it.
//
// An urgent request (a second Ctrl-C) goes further: a wait for the card's answer ends
// within a tenth of a second, and the bootloader is told that the update failed without
// waiting for its acknowledgement, so the run ends at once but still in order.

#include <atomic>

class CancelFlag
{
public:
    // Safe to call from a signal handler: the flag is a lock-free atomic.
    void request() noexcept { m_requested.store(true, std::memory_order_relaxed); }
    bool requested() const noexcept { return m_requested.load(std::memory_order_relaxed); }
    // Also a request; safe in a signal handler.
    void requestUrgent() noexcept
    {
        m_urgent.store(true, std::memory_order_relaxed);
        request();
    }
    bool urgent() const noexcept { return m_urgent.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_requested{false};
    std::atomic<bool> m_urgent{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

// True when a flag was given and set.
inline bool cancelRequested(const CancelFlag* flag)
{
    return flag && flag->requested();
}

inline bool urgentStopRequested(const CancelFlag* flag)
{
    return flag && flag->urgent();
}
