/*
 * Holds the POSIX wording of the texts that name ports, devices and signals.
 */
#include "cli/systemtexts.h"

#include <wx/intl.h>

wxString portNumbersHelp()
{
    // By the numbering without a ports folder, COM6 is /dev/ttyUSB1 and COM14 is /dev/ttyACM1.
    return _("  COMn is the device ports/comn of the ports folder when that exists (normally a\n"
             "  symbolic link; varnocfg-cli --version names the folder), otherwise COM1-COM4 are\n"
             "  /dev/ttyS0-3, COM5-COM12 /dev/ttyUSB0-7, COM13-COM16 /dev/ttyACM0-3, and COM17\n"
             "  and up /dev/ttyS4 and up. A port that cannot be opened for lack of rights needs\n"
             "  the user in the group \"dialout\".");
}

// wxTRANSLATE only marks the text for the catalog. The header's extern declaration is needed: a
// const array is otherwise private to its file in C++.
const char terminatedMeaning[] =
    wxTRANSLATE("stopped by SIGTERM at the next step; the last line says what was done");

const char hungUpMeaning[] = wxTRANSLATE("stopped by SIGHUP (the terminal closed, the SSH session dropped) at the\n"
                                         "     next step; the last line says what was done");

wxString notAComPortDevice(const wxString& device)
{
    return wxString::Format(_("update: %s is not the device of a COM port; give the port's number, or link the "
                              "device as ports/comN in the ports folder."),
                            device);
}
