#include "cli/printing/cardscreen.h"

#include "cli/printing/console.h"
#include "cli/interrupt.h"
#include "cli/printing/progressline.h"

#include <wx/arrstr.h>

#include <algorithm>

namespace {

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
    static Screen shared;
    return shared;
}

// A closed pipe stops every card, as it stops one: nobody reads what they would print.
void writeLine(std::FILE* stream, const wxString& text)
{
    if (!screen().line(stream, text))
        outputBroken();
}

} // namespace

CardScreen::CardScreen(const std::vector<wxString>& order, bool alone, bool linesTogether, bool showProgress)
    : m_alone(alone), m_together(linesTogether), m_held(order.size()), m_ended(order.size(), false)
{
    screen().show(showProgress, order);
}

CardScreen::~CardScreen()
{
    screen().show(false, {});
}

void CardScreen::cardEvent(const CardEvent& event)
{
    switch (event.kind) {
    case CardEvent::Kind::line:
        if (!m_alone)
            write(event.card, stdout, event.port + ": " + event.text + "\n");
        break;
    case CardEvent::Kind::error:
        if (!m_alone) {
            wxString lines;
            for (const wxString& line : wxSplit(event.text, '\n', '\0'))
                lines += "varnocfg-cli: " + event.port + ": " + line + "\n";
            write(event.card, stderr, lines);
        }
        break;
    case CardEvent::Kind::progress:
        screen().progress(event.port, event.text);
        break;
    case CardEvent::Kind::ended:
        ended(event.card);
        // Said after the card's own lines, unprefixed: the message names the card.
        if (event.outcome && event.outcome->recorded == false)
            writeLine(stderr, "varnocfg-cli: " + event.outcome->recordProblem + "\n");
        break;
    case CardEvent::Kind::started:
    case CardEvent::Kind::state:
        break;
    }
}

void CardScreen::write(size_t card, std::FILE* stream, const wxString& text)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_together && card < m_held.size() && !m_ended[card]) {
            m_held[card].emplace_back(stream, text);
            return;
        }
    }
    writeLine(stream, text);
}

// Each card's lines, once its job has ended, after those of the cards before it.
void CardScreen::ended(size_t card)
{
    if (!m_together || card >= m_held.size())
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_ended[card] = true;
    // The lines of a card that ended before the one in front of it wait for that one.
    for (; m_next < m_held.size() && m_ended[m_next]; ++m_next) {
        for (const auto& [stream, text] : m_held[m_next])
            writeLine(stream, text);
        m_held[m_next].clear();
    }
}
