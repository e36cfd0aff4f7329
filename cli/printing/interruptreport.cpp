/*
 * Names broken output or an interruption as the cause, appends the caller's text and reports both
 * as one error line.
 */
#include "cli/printing/interruptreport.h"

#include "cli/interrupt.h"
#include "cli/printing/output.h"

#include <wx/intl.h>

void reportInterruption(const wxString& whatWasDone)
{
    const bool output = firstInterruptCause() == InterruptCause::outputBroken;
    const wxString cause = output ? _("Standard output cannot be written") : _("Interrupted");
    reportError(cause + ": " + whatWasDone);
}
