/*
 * Decides whether a run keeps a record, and opens its file with the station, operator and order
 * from the options. Both functions ask StationRecord::fileFor with the same arguments, so they
 * agree on whether there is one.
 */
#include "cli/runrecord.h"

#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/interrupt.h"
#include "cli/printing/output.h"
#include "station/records/stationrecord.h"

#include <wx/intl.h>

bool runRecorded(const CliContext& context)
{
    return !StationRecord::fileFor(context.installation, context.options.recordFile).empty();
}

int openRunRecord(const CliContext& context, std::unique_ptr<StationRecord>& record, wxString& problem)
{
    const wxString path = StationRecord::fileFor(context.installation, context.options.recordFile);
    // No file named is a success with record left as it was, so callers must check the pointer as
    // well as the exit code.
    if (path.empty())
        return exitSuccess;
    auto opened = std::make_unique<StationRecord>(StationRecord::stationName(context.options.station),
                                                  context.options.command);
    opened->setOperator(context.options.operatorName);
    opened->setOrder(context.options.order);
    wxString reason;
    // The cards' threads say it too, when a record waits for the lock at the run's end.
    const auto notice = [](const wxString& text) { reportError(text); };
    if (!opened->open(path, &interruption(), notice, reason)) {
        problem = wxString::Format(_("The record file %s cannot be opened: %s. Nothing was sent to a card."), path,
                                   reason);
        return exitUsage;
    }
    // Handed over only once open: after a failure the caller's pointer is unchanged.
    record = std::move(opened);
    return exitSuccess;
}
