#pragma once
// The output of one card's job while several cards run at once, each on a thread of its
// own. printText and reportError of a thread that runs a card's job land here: every line
// goes out whole, prefixed with the card's port ("COM5: Checking device signature: OK!"),
// so that the cards' lines interleave but never mix, or, held until the job ends, stand
// together. With --json the card's output is
// kept for the one document printed at the end instead.
//
// A single card run with --json goes through here too, alone: its lines are kept the same
// way, so that one card and many print the same document, and its error messages go out
// as without a port list, unprefixed. So does a single card whose run is recorded: then
// its output goes out as it is, and the card's facts are gathered for the record.
//
// On a terminal the cards' progress bars stand below the lines, one line per card within
// the terminal's width, and are redrawn in place; once a card's bar has started, its line
// shows what the card is doing when there is no bar to show (a wait, its result).

#include <wx/string.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// What a record names of a card beyond its port and result; empty where the job did not
// learn it.
struct CardFacts
{
    wxString model;
    wxString serial;
    wxString file;
    wxString fileCrc;
    wxString bootVersion;
    wxString signature;
};

class CardOutput
{
public:
    CardOutput(const wxString& port, const wxString& device, bool keepOutput, bool alone = false)
        : m_keep(keepOutput), m_alone(alone), m_port(port), m_device(device)
    {
    }

    void print(const wxString& text);
    void error(const wxString& message);
    // The card's progress line; shown on a terminal only.
    void progress(const wxString& bar);
    // Holds the card's lines, its error messages among them, until release(): the few lines
    // of a short job then stand together instead of between the other cards' lines.
    void holdLines();
    // Writes what was held, in its order, and ends holding.
    void release();

    // The port, and its device, once the job knows it: a single card without --port learns
    // its port from the settings file or from the bootloader scan. Empty while unknown.
    wxString port() const;
    wxString device() const;
    void setPort(const wxString& port, const wxString& device);
    // The one card of a run without a port list.
    bool alone() const { return m_alone; }
    // Whether the card confirmed what the job did (an update's CRC check, a write's
    // read-back); unset where the job asked for no such check.
    void setVerified(bool verified);
    std::optional<bool> verified() const;
    // Why the job failed in the job's own words, in place of its last message.
    void setProblem(const wxString& problem);
    // The card's facts as the job learns them.
    void setIdentity(const wxString& model, const wxString& serial);
    void setFirmware(const wxString& file, const wxString& fileCrc);
    void setBootloader(const wxString& bootVersion, const wxString& signature);
    CardFacts facts() const;
    // What the job printed, when kept (its JSON).
    wxString kept() const;
    // What best tells why the job failed: its last error message (on one line), or else
    // the last line it printed.
    wxString problem() const;

private:
    // Writes a line now, or holds it; called with m_lock held.
    void emit(std::FILE* stream, const wxString& text);

    const bool m_keep;
    const bool m_alone;
    mutable std::mutex m_lock;
    wxString m_port;
    wxString m_device;
    std::optional<bool> m_verified;
    wxString m_problem;
    CardFacts m_facts;
    wxString m_partial;
    wxString m_kept;
    wxString m_lastLine;
    wxString m_lastError;
    bool m_hold = false;
    std::vector<std::pair<std::FILE*, wxString>> m_held;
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
// start, with the cards' ports in the order their lines stand in; cleared, with the lines
// taken away, once they have ended.
void showCardProgress(bool show, const std::vector<wxString>& order = {});
