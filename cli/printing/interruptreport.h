#pragma once
// The line a command says on standard error when a stop ended it (interrupt.h).

#include <wx/string.h>

// "Interrupted: " or "Standard output cannot be written: ", and what was done.
void reportInterruption(const wxString& whatWasDone);
