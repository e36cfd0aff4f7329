#include "cli/printing/cardlines.h"

#include "cli/printing/console.h"
#include "cli/interrupt.h"

namespace {

thread_local CardLines* t_current = nullptr;

} // namespace

void CardLines::print(const wxString& text)
{
    if (m_keep) {
        m_kept += text;
        return;
    }
    if (!m_alone) {
        m_report.print(text);
        return;
    }
    // Progress bars redraw their line in place: nothing waits for a line's end. The report
    // still learns the lines, for the card's last words.
    m_report.notePrinted(text);
    if (!writeText(stdout, text))
        outputBroken();
}

void CardLines::error(const wxString& message)
{
    if (!m_alone) {
        m_report.error(message);
        return;
    }
    m_report.noteError(message);
    writeText(stderr, "varnocfg-cli: " + message + "\n");
}

CardLines* currentCardLines()
{
    return t_current;
}

CardLinesScope::CardLinesScope(CardLines& lines)
{
    t_current = &lines;
}

CardLinesScope::~CardLinesScope()
{
    t_current = nullptr;
}
