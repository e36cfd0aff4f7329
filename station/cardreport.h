#pragma once
// One card's channel to its front end while its job runs: what the job prints and reports
// goes out as the card's events (stationobserver.h), and the job writes what it learns of
// the card into the card's outcome, which the station hands on when the job ends.
//
// Thread contract: a report belongs to its card's thread; only that thread calls it, so it
// needs no lock. The observer it calls must be thread-safe (stationobserver.h).

#include "station/stationobserver.h"

class CardReport
{
public:
    CardReport(size_t card, CardOutcome& outcome, StationObserver& observer)
        : m_card(card), m_outcome(outcome), m_observer(observer)
    {
    }

    // Text as the job prints it: each whole line becomes a line event; the rest waits for
    // its line break, or for flush().
    void print(const wxString& text);
    void error(const wxString& message);
    void progress(uint64_t done, uint64_t total, const wxString& rendering = {});
    void state(SocketState state);
    // A line that waits for its break goes out as it is.
    void flush();
    // What a front end showed of the job by itself, without events: kept for lastWords().
    void notePrinted(const wxString& text);
    void noteError(const wxString& message);

    CardOutcome& outcome() { return m_outcome; }
    const CardOutcome& outcome() const { return m_outcome; }
    size_t card() const { return m_card; }
    // What best tells why the job failed where it set no problem: its last error message
    // (on one line), or else the last line it printed.
    wxString lastWords() const;

private:
    void emit(CardEvent::Kind kind, const wxString& text);

    const size_t m_card;
    CardOutcome& m_outcome;
    StationObserver& m_observer;
    wxString m_partial;
    wxString m_shown;
    wxString m_lastLine;
    wxString m_lastError;
};

// A message of several lines as one, for a summary's row, a record's problem, a tile.
wxString oneLine(const wxString& text);
