#pragma once
// A request to stop a long card or bootloader job at the next exchange boundary: the
// command line sets it from its signal handlers (Ctrl-C, SIGTERM) and when its standard
// output is closed; the loops that talk to the card look at it between exchanges, never
// in the middle of one, so the card is never left with half a frame. The window never
// sets it.

#include <atomic>

class CancelFlag
{
public:
    // Safe to call from a signal handler: the flag is a lock-free atomic.
    void request() noexcept { m_requested.store(true, std::memory_order_relaxed); }
    bool requested() const noexcept { return m_requested.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_requested{false};
    static_assert(std::atomic<bool>::is_always_lock_free);
};

// True when a flag was given and set.
inline bool cancelRequested(const CancelFlag* flag)
{
    return flag && flag->requested();
}
