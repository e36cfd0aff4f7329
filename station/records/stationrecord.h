#pragma once
// The records of one run or watch: the file named by --record or the window's choice, or
// else by File= in the [Records] group of the settings file, so that a station names it
// once. Whoever ends a card hands its outcome here, whatever the end.

#include "station/cardoutcome.h"
#include "station/records/recordfile.h"

#include <atomic>
#include <memory>

struct Installation;

class StationRecord
{
public:
    // The run's identifier is made here: one object, one run.
    StationRecord(const wxString& station, const wxString& command);

    // Who runs the line and the work order (--operator, --order), the same for every card
    // of the run; set before the first card is added.
    void setOperator(const wxString& name) { m_operator = name; }
    void setOrder(const wxString& order) { m_order = order; }
    const wxString& runId() const { return m_run; }

    // The record file of a run: the one given, or the settings file's; empty when none.
    static wxString fileFor(const Installation& installation, const wxString& given);
    static wxString fileFor(const wxString& settingsPath, const wxString& given);
    // The station's name: the one given, or the computer's.
    static wxString stationName(const wxString& given);

    // Opens the file; false with the reason in the user's words. The notice says that
    // the file's lock is waited for, or that it keeps an earlier version's columns; cancel
    // ends the wait.
    bool open(const wxString& path, const CancelFlag* cancel, RecordFile::Notice notice, wxString& reason);

    // Appends the card's record, under an identifier of its own. A record that cannot be
    // written is counted, and false with the reason; the other cards go on.
    bool add(const CardOutcome& card, wxString& reason);
    const wxString& path() const { return m_file.path(); }
    // Whether a record could not be written: the run then fails with a file error.
    bool failed() const { return m_failed; }

private:
    RecordFile m_file;
    const wxString m_station;
    const wxString m_command;
    const wxString m_run;
    wxString m_operator;
    wxString m_order;
    std::atomic<bool> m_failed{false};
};
