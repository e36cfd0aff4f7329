/*
 * Holds the Windows wording of the same functions and constants as the POSIX file, so a build
 * links one of the two.
 */
#include "cli/systemtexts.h"

#include <wx/intl.h>

wxString portNumbersHelp()
{
    // The doubled backslashes print as \\.\COMn.
    return _("  COMn is the Windows port COMn (also written \\\\.\\COMn). The Device Manager\n"
             "  lists the adapters under \"Ports (COM & LPT)\" with their numbers, and\n"
             "  \"varnocfg-cli ports\" shows which of them can be opened now.");
}

// Keep the header included: its extern declaration gives these const arrays external linkage.
const char terminatedMeaning[] = wxTRANSLATE(
    "stopped by logging off or the system shutting down, at the next step; the last line\n"
    "     says what was done");

const char hungUpMeaning[] = wxTRANSLATE(
    "stopped by the console window closing, at the next step; the last line says what was\n"
    "     done");

wxString notAComPortDevice(const wxString& device)
{
    return wxString::Format(_("update: %s is not a COM port; give the port's number (COM1 to COM255)."), device);
}
