/*
 * Holds the Windows wording of the system texts.
 */
#include "cli/systemtexts.h"

#include <wx/intl.h>

wxString portNumbersHelp()
{
    // Four backslashes in the source print as two, giving \\.\COMn.
    return _("  COMn is the Windows port COMn (also written \\\\.\\COMn). The Device Manager\n"
             "  lists the adapters under \"Ports (COM & LPT)\" with their numbers, and\n"
             "  \"varnocfg-cli ports\" shows which of them can be opened now.");
}

// Marked for translation only; the spaces after the line break indent the second line.
const char terminatedMeaning[] = wxTRANSLATE(
    "stopped by the console window closing or the system shutting down, at the next step;\n"
    "     the last line says what was done");

wxString notAComPortDevice(const wxString& device)
{
    return wxString::Format(_("update: %s is not a COM port; give the port's number (COM1 to COM255)."), device);
}
