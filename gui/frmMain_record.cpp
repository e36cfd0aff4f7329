// The window's records of its jobs (station/records/windowrecord.h).
#include "gui/frmMain.h"

#include "station/cardreport.h"
#include "station/records/windowrecord.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

CardOutcome frmMain::cardOutcome(int exitCode, const wxString& problem) const
{
    CardOutcome card;
    card.port = wxString::Format("COM%d", int(m_portNumber));
    card.device = m_portNames.devicePath(m_portNumber);
    card.exitCode = exitCode;
    card.problem = oneLine(problem);
    return card;
}

void frmMain::recordJob(const wxString& command, CardOutcome outcome)
{
    // A job refused before it began (no port) took no time.
    if (m_busy) {
        outcome.started = m_jobStarted;
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_jobStart).count();
    }
    const wxString failure = recordWindowJob(m_settingsPath, command, std::move(outcome));
    if (failure.empty())
        return;
    m_statusBar->SetStatusText(_("Record not written"), 0);
    wxMessageBox(failure, _("Record"), wxOK | wxCENTRE | wxICON_WARNING);
}
