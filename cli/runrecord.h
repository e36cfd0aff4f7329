#pragma once
// The records of one run of read, write or update: the file named by --record, or else by
// File= in the [Records] group of the settings file, so that a station names it once. Each
// card appends its record when its job ends, whatever the end.

#include "cli/recordfile.h"

#include <atomic>
#include <memory>

class CardOutput;
struct CliContext;

class RunRecord
{
public:
    RunRecord(const wxString& station, const wxString& command) : m_station(station), m_command(command) {}

    // Whether the run is recorded: a record file is named.
    static bool named(const CliContext& context);
    // Opens the run's record file into record, or leaves it null when none is named. A file
    // that cannot be opened is a usage error, to be said before any card is touched: the
    // exit code, with the message in problem.
    static int open(const CliContext& context, std::unique_ptr<RunRecord>& record, wxString& problem);

    // The card's record, for a job that ended with exitCode (the run's exit code for an
    // interrupted card) after the given seconds; problem is why a failed card failed, or
    // why a success is not verified. A record that cannot be written is said on standard
    // error and counted, and false; the other cards go on.
    bool add(const CardOutput& card, int exitCode, bool interrupted, const wxString& problem, double seconds);
    const wxString& path() const { return m_file.path(); }
    // Whether a record could not be written: the run then fails with a file error.
    bool failed() const { return m_failed; }

private:
    RecordFile m_file;
    const wxString m_station;
    const wxString m_command;
    std::atomic<bool> m_failed{false};
};
