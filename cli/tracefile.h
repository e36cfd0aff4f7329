#pragma once
// The --trace wire log, started by each command once its arguments have passed their
// checks, so that a usage error leaves the file alone.

#include <wx/string.h>

#include <vector>

struct CliContext;

// The log goes to a new file, or is added to the end of an earlier log of this program
// (known by its first line), so that a wrong path never empties someone's file. Refused
// (exitUsage), before any port is opened and said once however many ports the run has: a
// path that is no regular file (a port or terminal would take the log's text as commands,
// a FIFO without a reader would hold the program for ever), a symbolic link, a file that
// holds something other than such a log, and one of the command's files, the record file
// or the settings file. exitFile when it cannot be created. The first failed write is
// reported on standard error and the run goes on. exitSuccess without --trace.
int startTrace(CliContext& context, const std::vector<wxString>& commandFiles);

// The same checks once for a run of cards, before any card's job starts: exitSuccess, or
// the exit code with the problem, which the run says once. A new log file is left empty.
int checkTrace(const CliContext& context, const std::vector<wxString>& commandFiles, wxString& problem);
