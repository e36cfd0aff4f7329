#pragma once
// Ctrl-C, SIGTERM and a standard output that cannot be written end a run in order: the
// card and bootloader loops see the cancel flag at their next exchange boundary, the
// command closes its port and says what was done, and the program ends with the code a
// shell expects of the signal (see exitcodes.h). A second Ctrl-C or SIGTERM ends the program at once.

#include <wx/string.h>

class CancelFlag;

enum class InterruptCause
{
    none,
    interrupt,    // Ctrl-C
    terminate,    // SIGTERM
    outputBroken, // standard output cannot be written
};

// Catches Ctrl-C and SIGTERM, and turns a closed pipe on standard output into write
// errors (interrupt_posix.cpp: signals).
void installInterruptHandlers();
// Sets the cancel flag; the first cause decides the exit code. Safe in a signal handler.
void noteInterrupt(InterruptCause cause) noexcept;
// Set by either signal and by a failed write on standard output.
const CancelFlag& interruption();
bool interrupted();
// Called when standard output cannot be written any more (a closed pipe, a full disk).
void outputBroken();
// 130 for SIGINT, 143 for SIGTERM, 141 (as for SIGPIPE) for a broken standard output.
int interruptedExitCode();
// The command's own line on standard error, naming what stopped it.
void reportInterruption(const wxString& whatWasDone);
