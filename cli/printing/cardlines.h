#pragma once
// What a card's job prints while it runs as one of a run of cards: printText and
// reportError of the job's thread land here (output.cpp). The lines go to the card's
// report, and from there as its events to the run's screen (cardscreen.h), which prefixes
// them with the card's port. With --json the job's output (its JSON) is kept for the one
// document printed at the end instead.
//
// The one card of a run without a port list (alone: a single card recorded, or with
// --json) prints as without a run: its lines go out as they are, progress bars drawn in
// place among them, and its error messages unprefixed.
//
// Thread contract: belongs to the card's thread, as its report does.

#include "station/cardreport.h"

class CardLines
{
public:
    CardLines(CardReport& report, bool alone, bool keep) : m_report(report), m_alone(alone), m_keep(keep) {}

    void print(const wxString& text);
    void error(const wxString& message);
    CardReport& report() { return m_report; }
    bool alone() const { return m_alone; }
    // What the job printed, when kept (its JSON).
    const wxString& kept() const { return m_kept; }

private:
    CardReport& m_report;
    const bool m_alone;
    const bool m_keep;
    wxString m_kept;
};

// The card lines of the calling thread; null outside a card's job.
CardLines* currentCardLines();

// Routes the calling thread's output to a card's lines for as long as it lives.
class CardLinesScope
{
public:
    explicit CardLinesScope(CardLines& lines);
    ~CardLinesScope();
    CardLinesScope(const CardLinesScope&) = delete;
    CardLinesScope& operator=(const CardLinesScope&) = delete;
};
