#include "cli/cardoutput.h"

#include "cli/console.h"
#include "cli/interrupt.h"
#include "cli/progressline.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// One pointer per thread, so jobs running side by side find their own output without a lock.
thread_local CardOutput* t_current = nullptr;

// Standard output and error are shared by every card: one lock keeps lines whole and the
// progress lines below them.
class Screen
{
public:
    // False when standard output could not take the line.
    bool line(std::FILE* stream, const wxString& text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        clearProgress();
        const bool written = writeText(stream, text) || stream != stdout;
        drawProgress();
        return written;
    }
    void progress(const wxString& port, const wxString& bar)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_show)
            return;
        clearProgress();
        auto place = std::find_if(m_bars.begin(), m_bars.end(), [&port](const auto& b) { return b.first == port; });
        if (place == m_bars.end()) {
            // Before the first card that stands after it; a port not in the order at the end.
            const size_t rank = rankOf(port);
            place = std::find_if(m_bars.begin(), m_bars.end(), [&](const auto& b) { return rankOf(b.first) > rank; });
            m_bars.emplace(place, port, bar);
        } else {
            place->second = bar;
        }
        drawProgress();
    }
    void show(bool on, const std::vector<wxString>& order)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        clearProgress();
        m_bars.clear();
        m_order = order;
        m_show = on;
    }

private:
    // Up to the first progress line, and clear from there to the end of the screen.
    void clearProgress()
    {
        // Flushed before an error line goes to standard error, which is not buffered.
        if (m_drawn > 0)
            writeText(stdout, wxString::Format("\033[%zuA\r\033[J", m_drawn));
        m_drawn = 0;
    }
    size_t rankOf(const wxString& port) const
    {
        return static_cast<size_t>(std::find(m_order.begin(), m_order.end(), port) - m_order.begin());
    }
    // Each line within the terminal's width: one that wraps takes two rows, and the
    // clearing above, which counts lines, would leave stale rows behind at every redraw.
    void drawProgress()
    {
        const size_t columns = usableColumns(outputColumns());
        wxString lines;
        for (const auto& [port, bar] : m_bars)
            lines << fitToColumns(port + ":" + bar, columns) << "\n";
        writeText(stdout, lines);
        m_drawn = m_bars.size();
    }

    std::mutex m_lock;
    bool m_show = false;
    // In the cards' order, whichever reported first, so the lines keep their places.
    std::vector<std::pair<wxString, wxString>> m_bars;
    std::vector<wxString> m_order;
    size_t m_drawn = 0;
};

Screen& screen()
{
    // Built at the first call; C++ guarantees this happens once even when several threads arrive
    // together.
    static Screen shared;
    return shared;
}

// A message of several lines as one, for a summary's row.
wxString oneLine(const wxString& text)
{
    // Trimming first drops a final line break, which would otherwise become a trailing space.
    wxString line = wxString(text).Trim();
    line.Replace("\n", " ");
    return line;
}

} // namespace

void CardOutput::print(const wxString& text)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_keep) {
        m_kept += text;
        return;
    }
    if (m_alone) {
        // Progress bars redraw their line in place: nothing waits for a line's end.
        m_partial += text;
        // Only remembers the last complete line for problem(): from "a\nb\nc", m_lastLine becomes
        // "b" and "c" waits in m_partial.
        if (m_partial.Contains("\n")) {
            m_lastLine = m_partial.BeforeLast('\n').AfterLast('\n');
            m_partial = m_partial.AfterLast('\n');
        }
        // Nothing below touches the members, so other callers need not wait for the write.
        lock.unlock();
        if (!writeText(stdout, text))
            outputBroken();
        return;
    }
    // A text may stop in mid-line: "OK" waits here until "!\n" arrives, and then goes out as one
    // line "COM5: OK!".
    m_partial += text;
    while (m_partial.Contains("\n")) {
        const wxString line = m_partial.BeforeFirst('\n');
        m_partial = m_partial.AfterFirst('\n');
        m_lastLine = line;
        emit(stdout, m_port + ": " + line + "\n");
    }
}

void CardOutput::error(const wxString& message)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lastError = oneLine(message);
    if (m_alone) {
        emit(stderr, "varnocfg-cli: " + message + "\n");
        return;
    }
    wxString lines;
    // The '\0' turns off wxSplit's escape character, so backslashes in a message stay as they are.
    // The lines are joined into one text, which goes out under a single hold of the screen's lock.
    for (const wxString& line : wxSplit(message, '\n', '\0'))
        lines += "varnocfg-cli: " + m_port + ": " + line + "\n";
    emit(stderr, lines);
}

// A closed pipe stops every card, as it stops one: nobody reads what they would print.
void CardOutput::emit(std::FILE* stream, const wxString& text)
{
    if (m_hold)
        m_held.emplace_back(stream, text);
    else if (!screen().line(stream, text))
        outputBroken();
}

void CardOutput::holdLines()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hold = true;
}

void CardOutput::release()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_hold = false;
    for (const auto& [stream, text] : m_held)
        if (!screen().line(stream, text))
            outputBroken();
    m_held.clear();
}

wxString CardOutput::port() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_port;
}

wxString CardOutput::device() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_device;
}

void CardOutput::setPort(const wxString& port, const wxString& device)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_port = port;
    m_device = device;
}

void CardOutput::setVerified(bool verified)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_verified = verified;
}

std::optional<bool> CardOutput::verified() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_verified;
}

void CardOutput::setProblem(const wxString& problem)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_problem = oneLine(problem);
}

void CardOutput::setIdentity(const wxString& model, const wxString& serial)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_facts.model = model;
    m_facts.serial = serial;
}

void CardOutput::setFirmware(const wxString& file, const wxString& fileCrc)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_facts.file = file;
    m_facts.fileCrc = fileCrc;
}

void CardOutput::setBootloader(const wxString& bootVersion, const wxString& signature)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_facts.bootVersion = bootVersion;
    m_facts.signature = signature;
}

CardFacts CardOutput::facts() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_facts;
}

void CardOutput::progress(const wxString& bar)
{
    // port() has released m_lock again before the screen's lock is taken.
    screen().progress(port(), bar);
}

wxString CardOutput::kept() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_kept;
}

wxString CardOutput::problem() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The job's own words come before its last error, and that before its last line. With kept
    // output print never sets m_lastLine, so only the first two can answer.
    return !m_problem.empty() ? m_problem : !m_lastError.empty() ? m_lastError : m_lastLine;
}

CardOutput* currentCardOutput()
{
    return t_current;
}

CardOutputScope::CardOutputScope(CardOutput& output)
{
    t_current = &output;
}

CardOutputScope::~CardOutputScope()
{
    // Sets null rather than an earlier output, so scopes must not be nested on one thread, and a
    // scope must end on the thread that opened it.
    t_current = nullptr;
}

void showCardProgress(bool show, const std::vector<wxString>& order)
{
    screen().show(show, order);
}
