#pragma once
// Ctrl-C, SIGTERM, SIGHUP (the terminal closed, an SSH session dropped) and a standard
// output that cannot be written end a run in order: the card and bootloader loops see the
// cancel flag at their next exchange boundary, the command closes its port and says what
// was done, and the program ends with the code a shell expects of the signal (see
// exitcodes.h). The first signal prints at once that the run is stopping and how long it
// may take. A second one makes the stop urgent (cancellation.h): no wait for a card's
// answer goes on, each running bootloader is told that the update failed without waiting
// for its acknowledgement, each card still gets its record, and the run ends within a few
// seconds; a third one, or those seconds passing, ends the program at once.

#include <wx/string.h>

class CancelFlag;

enum class InterruptCause
{
    none,
    interrupt,    // Ctrl-C
    terminate,    // SIGTERM
    hangUp,       // SIGHUP
    outputBroken, // standard output cannot be written
};

// Catches Ctrl-C and SIGTERM, and turns a closed pipe on standard output into write
// errors (interrupt_posix.cpp: signals).
void installInterruptHandlers();
// Sets the cancel flag; the first cause decides the exit code. Safe in a signal handler.
void noteInterrupt(InterruptCause cause) noexcept;
// Makes the stop urgent. Safe in a signal handler.
void noteUrgentStop() noexcept;
// The line said at the first signal, translated, without the program's name.
wxString stoppingNotice();
// Set by either signal and by a failed write on standard output.
const CancelFlag& interruption();
bool interrupted();
// Called when standard output cannot be written any more (a closed pipe, a full disk).
void outputBroken();
// 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP, 141 (as for SIGPIPE) for a broken
// standard output. Safe in a signal handler.
int interruptedExitCode() noexcept;
// What stopped the run first; none while nothing has.
InterruptCause firstInterruptCause() noexcept;
