#include "cli/interrupt.h"

#include <csignal>

namespace {

extern "C" void onSignal(int number)
{
    noteInterrupt(number == SIGINT ? InterruptCause::interrupt : InterruptCause::terminate);
}

void catchOnce(int number)
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART a blocking read of standard input returns at once. The handler
    // goes back to the default on its first call, so a second signal ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(number, &action, nullptr);
}

} // namespace

void installInterruptHandlers()
{
    catchOnce(SIGINT);
    catchOnce(SIGTERM);
    std::signal(SIGPIPE, SIG_IGN);
}
