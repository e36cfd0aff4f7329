#pragma once
// The output of one card's job while several cards run at once, each on a thread of its
// own. printText and reportError of a thread that runs a card's job land here: every line
// goes out whole, prefixed with the card's port ("COM5: Checking device signature: OK!"),
// so that the cards' lines interleave but never mix. With --json the card's output is
// kept for the one document printed at the end instead.
//
// On a terminal the cards' progress bars stand below the lines, one line per card, and
// are redrawn in place.

#include <wx/string.h>

#include <mutex>

class CardOutput
{
public:
    CardOutput(const wxString& port, bool keepOutput) : m_port(port), m_keep(keepOutput) {}

    void print(const wxString& text);
    void error(const wxString& message);
    // The card's progress line; shown on a terminal only.
    void progress(const wxString& bar);

    const wxString& port() const { return m_port; }
    // What the job printed, when kept (its JSON).
    wxString kept() const;
    // What best tells why the job failed: its last error message (on one line), or else
    // the last line it printed.
    wxString problem() const;

private:
    const wxString m_port;
    const bool m_keep;
    mutable std::mutex m_lock;
    wxString m_partial;
    wxString m_kept;
    wxString m_lastLine;
    wxString m_lastError;
};

// The card output of the calling thread; null outside a card's job.
CardOutput* currentCardOutput();

// Routes the calling thread's output to a card's for as long as it lives.
class CardOutputScope
{
public:
    explicit CardOutputScope(CardOutput& output);
    ~CardOutputScope();
    CardOutputScope(const CardOutputScope&) = delete;
    CardOutputScope& operator=(const CardOutputScope&) = delete;
};

// Whether progress lines are drawn: standard output is a terminal. Set before the jobs
// start; cleared, with the lines taken away, once they have ended.
void showCardProgress(bool show);
