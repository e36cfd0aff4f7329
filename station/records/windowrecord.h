#pragma once
// The one-card window's records: with a record file named in the settings ([Records]
// File=), each read, write and update the technician makes appends one record, as a run of
// the command line does, under [Records] Station= or else the computer's name. The file is
// opened for each record and closed again, so the window holds no lock between jobs and the
// line's other programs append to the same file meanwhile.

#include "station/cardoutcome.h"

// Appends the record of the job (read, write, update), its result from the outcome's exit
// code and verified; its time is now. Empty when it was
// written or no record file is named; otherwise why it was not, in the user's words.
wxString recordWindowJob(const wxString& settingsPath, const wxString& command, CardOutcome outcome);
