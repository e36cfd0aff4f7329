#include "cli/cardoutput.h"

#include "cli/console.h"
#include "cli/interrupt.h"

#include <wx/arrstr.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

thread_local CardOutput* t_current = nullptr;

// Standard output and error are shared by every card: one lock keeps lines whole and the
// progress lines below them.
class Screen
{
public:
    void line(std::FILE* stream, const wxString& text)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        clearProgress();
        writeText(stream, text);
        drawProgress();
    }
    void progress(const wxString& port, const wxString& bar)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_show)
            return;
        clearProgress();
        auto place = std::find_if(m_bars.begin(), m_bars.end(), [&port](const auto& b) { return b.first == port; });
        if (place == m_bars.end())
            m_bars.emplace_back(port, bar);
        else
            place->second = bar;
        drawProgress();
    }
    void show(bool on)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        clearProgress();
        m_bars.clear();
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
    void drawProgress()
    {
        wxString lines;
        for (const auto& [port, bar] : m_bars)
            lines << port << ":" << bar << "\n";
        writeText(stdout, lines);
        m_drawn = m_bars.size();
    }

    std::mutex m_lock;
    bool m_show = false;
    // In the order the cards first reported, so the lines keep their places.
    std::vector<std::pair<wxString, wxString>> m_bars;
    size_t m_drawn = 0;
};

Screen& screen()
{
    static Screen shared;
    return shared;
}

// A message of several lines as one, for a summary's row.
wxString oneLine(const wxString& text)
{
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
        if (m_partial.Contains("\n")) {
            m_lastLine = m_partial.BeforeLast('\n').AfterLast('\n');
            m_partial = m_partial.AfterLast('\n');
        }
        lock.unlock();
        if (!writeText(stdout, text))
            outputBroken();
        return;
    }
    m_partial += text;
    while (m_partial.Contains("\n")) {
        const wxString line = m_partial.BeforeFirst('\n');
        m_partial = m_partial.AfterFirst('\n');
        m_lastLine = line;
        screen().line(stdout, m_port + ": " + line + "\n");
    }
}

void CardOutput::error(const wxString& message)
{
    wxString port;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lastError = oneLine(message);
        port = m_port;
    }
    if (m_alone) {
        screen().line(stderr, "varnocfg-cli: " + message + "\n");
        return;
    }
    wxString lines;
    for (const wxString& line : wxSplit(message, '\n', '\0'))
        lines += "varnocfg-cli: " + port + ": " + line + "\n";
    screen().line(stderr, lines);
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
    t_current = nullptr;
}

void showCardProgress(bool show)
{
    screen().show(show);
}
