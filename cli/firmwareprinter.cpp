/*
 * Shows a firmware update as text, in the way m_mode asks for. Terminal mode prints log lines at
 * once, above a bar redrawn in place. Lines and CardLines hold back the newest line, which
 * replaceLog may still change, until the next log, clearLog or finish. Progress shows only after
 * portStatus has named a port; setValue then draws the bar or prints paced percentage lines.
 * finish has to come last, or the held line is never printed.
 */
#include "cli/firmwareprinter.h"

#include "cli/cardoutput.h"
#include "cli/console.h"
#include "cli/output.h"
#include "cli/terminaltext.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

// Move to the start of the line and clear it; the same one line up.
const char* const kClearLine = "\r\033[K";
const char* const kClearLineAbove = "\033[1A\r\033[K";
constexpr int kBarWidth = 30;

wxString duration(double seconds)
{
    // Rounds to the nearest second and never goes below zero: 89.6 becomes 90 and reads 1:30.
    const long whole = std::max(0L, static_cast<long>(seconds + 0.5));
    return wxString::Format("%ld:%02ld", whole / 60, whole % 60);
}

} // namespace

void FirmwarePrinter::setImage(uint32_t imageSize, uint32_t pageSize)
{
    m_imageSize = imageSize;
    m_pageSize = pageSize;
}

void FirmwarePrinter::clearLog()
{
    // A line still held back is printed before the list is emptied; m_printed indexes that list,
    // so it restarts with it.
    flushPending();
    m_lines.clear();
    m_printed = 0;
}

void FirmwarePrinter::log(const wxString& line)
{
    flushPending();
    m_lines.push_back(line);
    if (m_mode == Mode::Terminal) {
        // The bar stands on the cursor's line with no newline after it, so it is wiped before text
        // goes there; the next setValue draws it again.
        clearBar();
        printText(visibleText(line) + "\n");
    }
}

void FirmwarePrinter::replaceLog(const wxString& line)
{
    if (m_lines.empty()) {
        log(line);
        return;
    }
    // For a line still held back this assignment is enough. On a terminal the old text already
    // stands one row up and is overwritten there.
    m_lines.back() = line;
    if (m_mode == Mode::Terminal) {
        clearBar();
        printText(kClearLineAbove + visibleText(line) + "\n");
    }
}

void FirmwarePrinter::portStatus(const wxString& text)
{
    // The bootloader has been found: from here on the gauge counts pages.
    if (!text.empty() && !m_programming) {
        // Taken once: later texts change neither the port nor the start of the pacing clock.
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
    // A card's bar is drawn only on a terminal; elsewhere its lines take its place.
    if (m_mode == Mode::Terminal || (m_mode == Mode::CardLines && outputIsTerminal()))
        drawBar();
    else if (m_mode == Mode::Lines || m_mode == Mode::CardLines)
        pacedLine();
}

void FirmwarePrinter::pacedLine()
{
    // The value counts pages, and the last page may be partly filled: with pages of 256 bytes and
    // an image of 1000, value 4 gives 1024 and is cut to 1000. The product is taken in 64 bits so
    // that it does not wrap.
    const uint64_t done = std::min<uint64_t>(uint64_t(m_value) * m_pageSize, m_imageSize);
    const int percent = m_imageSize ? static_cast<int>(done * 100 / m_imageSize) : 100;
    const auto now = std::chrono::steady_clock::now();
    if (!m_pacing.due(percent, now))
        return;
    const wxString line = wxString::Format(_("Programming: %d %%, %s elapsed"), percent,
                                           duration(static_cast<double>(m_pacing.elapsedSeconds(now))));
    // A card's lines carry its port already.
    printText((m_mode == Mode::CardLines ? line : m_port + ": " + line) + "\n");
}

void FirmwarePrinter::drawBar()
{
    const uint64_t done = std::min<uint64_t>(uint64_t(m_value) * m_pageSize, m_imageSize);
    // 500 of 1000 bytes fill 500 * 30 / 1000 = 15 cells. As done never exceeds the image size, the
    // number of dots below cannot go negative; an empty image shows a full bar instead of dividing
    // by zero.
    const int filled = m_imageSize ? static_cast<int>(done * kBarWidth / m_imageSize) : kBarWidth;
    // The rate is measured from the first acknowledged block: before it lie the erase and
    // the bootloader's start, which say nothing about the line.
    const auto now = std::chrono::steady_clock::now();
    // Zero stands for "not measured yet". The first drawing sets both marks to its own values, so
    // it shows no rate.
    if (m_firstBlockBytes == 0) {
        m_firstBlockBytes = done;
        m_firstBlockAt = now;
    }
    const double seconds = std::chrono::duration<double>(now - m_firstBlockAt).count();
    // With 1024 bytes at the first mark and 5120 two seconds later, this is 4096 / 2 = 2048 bytes
    // a second, shown as 2.0 KiB/s.
    const double rate = seconds > 0 ? static_cast<double>(done - m_firstBlockBytes) / seconds : 0;
    wxString bar = "  [" + wxString('#', static_cast<size_t>(filled)) +
                   wxString('.', static_cast<size_t>(kBarWidth - filled)) + "]  ";
    bar += wxString::Format(_("%llu/%u bytes"), static_cast<unsigned long long>(done), m_imageSize);
    if (rate > 0) {
        bar += "  " + wxString::Format(_("%.1f KiB/s"), rate / 1024);
        bar += "  " + wxString::Format(_("%s left"), duration(static_cast<double>(m_imageSize - done) / rate));
    }
    // Here the bar goes to the card's output, if there is one; m_barShown stays unset because this
    // printer has put nothing on the line itself.
    if (m_mode == Mode::CardLines) {
        if (CardOutput* card = currentCardOutput())
            card->progress(bar);
        return;
    }
    printText(kClearLine + bar);
    m_barShown = true;
}

void FirmwarePrinter::clearBar()
{
    if (m_barShown)
        printText(kClearLine);
    m_barShown = false;
}

void FirmwarePrinter::flushPending()
{
    if (m_mode != Mode::Lines && m_mode != Mode::CardLines)
        return;
    // The position is kept between calls, so a repeated flush prints no line twice.
    for (; m_printed < m_lines.size(); ++m_printed)
        printText(visibleText(m_lines[m_printed]) + "\n");
}

void FirmwarePrinter::finish()
{
    if (m_mode == Mode::Terminal)
        clearBar();
    flushPending();
}
