/*
 * Keeps the process-wide record of whether and why the run must stop. Signal handlers and failed
 * writes set it; the card loops poll the flag, and the end of the program turns the first cause
 * into its exit code.
 */
#include "cli/interrupt.h"

#include "card/cancellation.h"
#include "cli/exitcodes.h"

#include <wx/intl.h>

#include <atomic>

namespace {

CancelFlag flag;
std::atomic<int> firstCause{static_cast<int>(InterruptCause::none)};
// A signal handler may only touch atomics that take no lock.
static_assert(std::atomic<int>::is_always_lock_free);

} // namespace

void noteInterrupt(InterruptCause cause) noexcept
{
    int none = static_cast<int>(InterruptCause::none);
    // Stores only while the cause is still none: Ctrl-C followed by a broken pipe stays Ctrl-C.
    // The cause goes in before the flag, so whoever sees the flag finds a cause.
    firstCause.compare_exchange_strong(none, static_cast<int>(cause));
    flag.request();
}

void noteUrgentStop() noexcept
{
    flag.requestUrgent();
}

wxString stoppingNotice()
{
    return _("Stopping: each card ends at its next step; a card waiting for an acknowledgement may need up to "
             "10 s. Press Ctrl-C again to stop at once.");
}

const CancelFlag& interruption()
{
    return flag;
}

bool interrupted()
{
    return flag.requested();
}

void outputBroken()
{
    noteInterrupt(InterruptCause::outputBroken);
}

int interruptedExitCode() noexcept
{
    switch (firstInterruptCause()) {
    case InterruptCause::interrupt: return exitInterrupted;
    case InterruptCause::terminate: return exitTerminated;
    case InterruptCause::hangUp: return exitHungUp;
    case InterruptCause::outputBroken:
    case InterruptCause::none: break;
    }
    return exitOutputClosed;
}

InterruptCause firstInterruptCause() noexcept
{
    return static_cast<InterruptCause>(firstCause.load());
}
