#include "cli/interrupt.h"

#include <atomic>
#include <csignal>
#include <string>

#include <unistd.h>

namespace {

// How long an urgent stop may take before the program ends regardless: the bootloaders'
// last words and the records need well under a second.
constexpr unsigned kUrgentSeconds = 3;

// The first signal's notice, made before any signal can come: a handler may only write
// bytes that are ready.
std::string notice;
std::atomic<int> signalsSeen{0};
static_assert(std::atomic<int>::is_always_lock_free);

InterruptCause causeOf(int number)
{
    switch (number) {
    case SIGINT: return InterruptCause::interrupt;
    case SIGHUP: return InterruptCause::hangUp;
    default: break;
    }
    return InterruptCause::terminate;
}

extern "C" void onSignal(int number)
{
    // A hang-up after a first signal is the terminal going away (its shell may have ended
    // on the Ctrl-C): nobody asked to hurry, and the cards still need their records.
    if (number == SIGHUP && signalsSeen.load() > 0)
        return;
    const int seen = signalsSeen.fetch_add(1) + 1;
    if (seen == 1) {
        noteInterrupt(causeOf(number));
        // Nothing to do about a notice that cannot be written: the terminal may be gone.
        [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, notice.data(), notice.size());
    } else if (seen == 2) {
        noteUrgentStop();
        alarm(kUrgentSeconds);
    } else {
        _exit(interruptedExitCode());
    }
}

extern "C" void onAlarm(int)
{
    _exit(interruptedExitCode());
}

void catchSignal(int number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    // Without SA_RESTART a blocking read of standard input returns at once.
    action.sa_flags = 0;
    sigaction(number, &action, nullptr);
}

} // namespace

void installInterruptHandlers()
{
    notice = ("varnocfg-cli: " + stoppingNotice() + "\n").utf8_string();
    catchSignal(SIGINT, onSignal);
    catchSignal(SIGTERM, onSignal);
    // The terminal closed or the SSH session dropped: the cards still need their last words
    // and their records, as when the line's supervisor stops the run.
    catchSignal(SIGHUP, onSignal);
    catchSignal(SIGALRM, onAlarm);
    std::signal(SIGPIPE, SIG_IGN);
}
