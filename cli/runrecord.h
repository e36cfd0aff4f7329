#pragma once
// The record of a run of the command line: the file of --record, or else File= in the
// [Records] group of the settings file (station/records/stationrecord.h), under the station
// of --station or the computer's name, with the operator of --operator and the work order of
// --order.

#include <wx/string.h>

#include <memory>

class StationRecord;
struct CliContext;

// Whether the run is recorded: a record file is named.
bool runRecorded(const CliContext& context);
// Opens the run's record file into record, or leaves it null when none is named. A file that
// cannot be opened is a usage error, to be said before any card is touched: the exit code,
// with the message in problem.
int openRunRecord(const CliContext& context, std::unique_ptr<StationRecord>& record, wxString& problem);
