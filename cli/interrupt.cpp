#include "cli/interrupt.h"

#include "card/cancellation.h"
#include "cli/exit_codes.h"
#include "cli/output.h"

#include <wx/intl.h>

#include <csignal>

namespace {

CancelFlag flag;
volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void onSignal(int number)
{
    if (caughtSignal == 0)
        caughtSignal = number;
    flag.request();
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
    if (caughtSignal == 0)
        caughtSignal = SIGPIPE;
    flag.request();
}

int interruptedExitCode()
{
    switch (caughtSignal) {
    case SIGINT: return exitInterrupted;
    case SIGTERM: return exitTerminated;
    default: return exitOutputClosed;
    }
}

void reportInterruption(const wxString& whatWasDone)
{
    const wxString cause = caughtSignal == SIGPIPE ? _("Standard output cannot be written") : _("Interrupted");
    reportError(cause + ": " + whatWasDone);
}
