#include "cli/interrupt.h"

#include "cli/printing/console.h"

#include <windows.h>

namespace {

// How long an urgent stop may take before the program ends regardless.
constexpr DWORD kUrgentMilliseconds = 3000;

InterruptCause causeOf(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return InterruptCause::interrupt;
    case CTRL_CLOSE_EVENT: return InterruptCause::hangUp;
    default: break;
    }
    return InterruptCause::terminate;
}

// Windows runs the handler on a thread of its own, which may print and wait. The first
// event stops the run in order; the second makes the stop urgent and ends the program if
// the run has not ended after a few seconds; a third ends it at once.
BOOL WINAPI onConsoleEvent(DWORD event)
{
    static LONG seen = 0;
    const LONG count = InterlockedIncrement(&seen);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Windows ends the process once the handler returns, and a few seconds later in any
        // case: the stop is urgent from the start, and the handler waits for the run to end.
        noteInterrupt(causeOf(event));
        noteUrgentStop();
        Sleep(INFINITE);
    }
    if (count == 1) {
        noteInterrupt(causeOf(event));
        writeText(stderr, "varnocfg-cli: " + stoppingNotice() + "\n");
        return TRUE;
    }
    if (count == 2) {
        noteUrgentStop();
        Sleep(kUrgentMilliseconds);
    }
    ExitProcess(static_cast<UINT>(interruptedExitCode()));
    return TRUE;
}

} // namespace

void installInterruptHandlers()
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}
