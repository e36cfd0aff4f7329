/*
 * Writes the record of one finished window job through a StationRecord that lives only for this
 * call, so each job becomes a run of its own.
 */
#include "station/records/windowrecord.h"

#include "settings/settingsfile.h"
#include "station/records/stationrecord.h"

#include <wx/fileconf.h>
#include <wx/intl.h>

#include <memory>

wxString recordWindowJob(const wxString& settingsPath, const wxString& command, CardOutcome outcome)
{
    const wxString path = StationRecord::fileFor(settingsPath, wxString());
    if (path.empty())
        return wxString();
    std::unique_ptr<wxFileConfig> settings(openSettingsFile(settingsPath));
    StationRecord record(StationRecord::stationName(settings->Read("/Records/Station", wxString())), command);
    wxString reason;
    // The window has no stop: a job ends on its own.
    outcome.result = cardResultOf(outcome.exitCode, false, outcome.verified);
    outcome.ended = recordTimeNow();
    // A job without a start time counts as started when it ended.
    if (outcome.started.empty())
        outcome.started = outcome.ended;
    // A failed open skips the append, so reason comes from the step that failed; without a cancel
    // flag, nothing here can end a wait for the lock.
    if (record.open(path, nullptr, {}, reason) && record.add(outcome, reason))
        return wxString();
    return wxString::Format(_("The record of this card could not be written to %s: %s"), path, reason);
}
