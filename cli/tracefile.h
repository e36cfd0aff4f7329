#pragma once
// The --trace wire log, started by each command once its arguments have passed their
// checks, so that a usage error leaves the file alone.

#include <wx/string.h>

#include <vector>

struct CliContext;

// Refuses (exitUsage) a log that exists and is not a regular file (a port or terminal
// would take the log's text as commands, a FIFO without a reader would hold the program
// for ever) and one that is one of the command's files (it would be emptied before it is
// read or replaced); exitFile when it cannot be created. The first failed write is
// reported on standard error and the run goes on. exitSuccess without --trace.
int startTrace(CliContext& context, const std::vector<wxString>& commandFiles);
