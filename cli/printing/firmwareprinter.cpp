#include "cli/printing/firmwareprinter.h"

#include "cli/printing/cardlines.h"
#include "cli/printing/console.h"
#include "cli/printing/output.h"
#include "cli/printing/progressline.h"
#include "cli/printing/terminaltext.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

// Move to the start of the line and clear it; the same one line up.
const char* const kClearLine = "\r\033[K";
const char* const kClearLineAbove = "\033[1A\r\033[K";

wxString duration(double seconds)
{
    const long whole = std::max(0L, static_cast<long>(seconds + 0.5));
    return wxString::Format("%ld:%02ld", whole / 60, whole % 60);
}

} // namespace

FirmwarePrinter::FirmwarePrinter(Mode mode)
    : m_mode(mode), m_cursorControls(mode == Mode::Terminal && outputIsTerminal())
{
}

bool FirmwarePrinter::drawsBar() const
{
    // A card's bar is drawn only on a terminal; elsewhere its lines take its place.
    return m_mode == Mode::Terminal || (m_mode == Mode::CardLines && outputIsTerminal());
}

bool FirmwarePrinter::holdsLines() const
{
    return m_mode == Mode::Lines || m_mode == Mode::CardLines || (m_mode == Mode::Terminal && !m_cursorControls);
}

void FirmwarePrinter::setImage(uint32_t imageSize, uint32_t pageSize)
{
    m_imageSize = imageSize;
    m_pageSize = pageSize;
}

void FirmwarePrinter::clearLog()
{
    flushPending();
    m_lines.clear();
    m_printed = 0;
}

void FirmwarePrinter::log(const wxString& line)
{
    flushPending();
    m_lines.push_back(line);
    if (m_cursorControls) {
        clearBar();
        printText(visibleText(line) + "\n");
    }
    showState(line);
}

void FirmwarePrinter::replaceLog(const wxString& line)
{
    if (m_lines.empty()) {
        log(line);
        return;
    }
    m_lines.back() = line;
    if (m_cursorControls) {
        clearBar();
        printText(kClearLineAbove + visibleText(line) + "\n");
    }
    showState(line);
}

void FirmwarePrinter::showState(const wxString& line)
{
    if (m_programming && m_mode == Mode::CardLines && outputIsTerminal())
        drawLine("  " + line);
}

void FirmwarePrinter::portStatus(const wxString& text)
{
    // The bootloader has been found: from here on the gauge counts pages.
    if (!text.empty() && !m_programming) {
        m_port = text;
        m_programming = true;
        m_pacing.start(std::chrono::steady_clock::now());
    }
}

void FirmwarePrinter::setValue(int value)
{
    m_value = value;
    if (!m_programming || value <= 0)
        return;
    if (drawsBar())
        drawBar();
    else if (m_mode == Mode::Lines || m_mode == Mode::CardLines)
        pacedLine();
}

void FirmwarePrinter::waitingForBlock(int block, uint32_t waitedMs)
{
    if (!m_programming)
        return;
    // A card that hung does not get to keep a bar whose rate and time left look alive.
    const wxString waiting =
        wxString::Format(_("waiting for the card to acknowledge block %d, %u s"), block, unsigned(waitedMs / 1000));
    if (drawsBar())
        drawLine("  " + waiting);
    else if ((m_mode == Mode::Lines || m_mode == Mode::CardLines) &&
             m_pacing.due(percentDone(), std::chrono::steady_clock::now()))
        printProgressLine(waiting);
}

int FirmwarePrinter::percentDone() const
{
    const uint64_t done = std::min<uint64_t>(uint64_t(m_value) * m_pageSize, m_imageSize);
    return m_imageSize ? static_cast<int>(done * 100 / m_imageSize) : 100;
}

void FirmwarePrinter::pacedLine()
{
    const int percent = percentDone();
    const auto now = std::chrono::steady_clock::now();
    if (!m_pacing.due(percent, now))
        return;
    printProgressLine(wxString::Format(_("Programming: %d %%, %s elapsed"), percent,
                                       duration(static_cast<double>(m_pacing.elapsedSeconds(now)))));
}

void FirmwarePrinter::printProgressLine(const wxString& line)
{
    // A card's lines carry its port already.
    printText((m_mode == Mode::CardLines ? line : m_port + ": " + line) + "\n");
}

void FirmwarePrinter::drawBar()
{
    const uint64_t done = std::min<uint64_t>(uint64_t(m_value) * m_pageSize, m_imageSize);
    // The rate is measured from the first acknowledged block: before it lie the erase and
    // the bootloader's start, which say nothing about the line.
    const auto now = std::chrono::steady_clock::now();
    if (m_firstBlockBytes == 0) {
        m_firstBlockBytes = done;
        m_firstBlockAt = now;
    }
    const double seconds = std::chrono::duration<double>(now - m_firstBlockAt).count();
    const double rate = seconds > 0 ? static_cast<double>(done - m_firstBlockBytes) / seconds : 0;
    wxString figures;
    if (rate > 0) {
        figures += "  " + wxString::Format(_("%.1f KiB/s"), rate / 1024);
        figures += "  " + wxString::Format(_("%s left"), duration(static_cast<double>(m_imageSize - done) / rate));
    }
    size_t columns = usableColumns(outputColumns());
    // A card's line starts with its port ("COM10:").
    CardLines* card = currentCardLines();
    if (card && m_mode == Mode::CardLines) {
        columns -= std::min(columns, card->report().outcome().port.length() + 1);
        card->report().progress(done, m_imageSize, progressBarLine(done, m_imageSize, figures, columns));
        return;
    }
    drawLine(progressBarLine(done, m_imageSize, figures, columns));
}

void FirmwarePrinter::drawLine(const wxString& text)
{
    if (m_mode == Mode::CardLines) {
        if (CardLines* card = currentCardLines())
            card->report().progress(0, 0, text);
        return;
    }
    const size_t columns = usableColumns(outputColumns());
    const wxString line = fitToColumns(text, columns);
    // Without cursor controls the carriage return alone goes back: spaces cover what a
    // longer line before left behind.
    printText(m_cursorControls ? kClearLine + line : "\r" + line + wxString(' ', columns - line.length()));
    m_barShown = true;
}

void FirmwarePrinter::clearBar()
{
    if (!m_barShown)
        return;
    printText(m_cursorControls ? wxString(kClearLine) : "\r" + wxString(' ', usableColumns(outputColumns())) + "\r");
    m_barShown = false;
}

void FirmwarePrinter::flushPending()
{
    if (!holdsLines())
        return;
    if (m_printed < m_lines.size())
        clearBar();
    for (; m_printed < m_lines.size(); ++m_printed)
        printText(visibleText(m_lines[m_printed]) + "\n");
}

void FirmwarePrinter::finish()
{
    if (m_mode == Mode::Terminal)
        clearBar();
    flushPending();
}
