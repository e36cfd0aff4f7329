/*
 * Turns the events of the station's ports into a live table, plain lines or JSON objects,
 * depending on the mode. cardEvent runs on the watch's threads and updates the port's row under
 * m_lock; in the table mode it then just marks the screen dirty, and the redraw thread draws all
 * rows on its next pass. In the other modes the text is printed from within the event, still under
 * the lock, so that two ports' output cannot mix. finish, or else the destructor, stops and joins
 * the redraw thread.
 */
#include "cli/printing/watchscreen.h"

#include "cli/interrupt.h"
#include "cli/printing/console.h"
#include "cli/printing/manycards.h"
#include "cli/printing/output.h"
#include "cli/printing/progressline.h"
#include "cli/printing/terminaltext.h"
#include "json/json.h"

#include <wx/intl.h>

#include <algorithm>
#include <chrono>

namespace {

// The table is redrawn at most this often: a terminal over a slow link keeps up.
constexpr auto kRedrawPause = std::chrono::milliseconds(250);

wxString stateText(SocketState state, bool present)
{
    switch (state) {
    case SocketState::empty: return present ? _("empty") : _("no adapter");
    case SocketState::cardFound: return _("card found");
    case SocketState::updating: return _("updating");
    case SocketState::checking: return _("checking");
    case SocketState::identified: return _("identified");
    case SocketState::waitingForRemoval: return _("take the card out");
    }
    // Reached only by a value that is none of the enumerators; the switch has no default, so a
    // compiler can warn when a new state is not handled.
    return wxString();
}

wxString padded(const wxString& text, size_t width)
{
    // Text that fills its column still gets one space, so two columns never run together; "COM3"
    // at width 7 gets three.
    return text.length() >= width ? text + " " : text + wxString(' ', width - text.length());
}

wxString totalsText(const WatchTotals& totals)
{
    // yield() is a fraction, shown as a percentage.
    return wxString::Format(_("passed %zu, failed %zu, not verified %zu, yield %.0f %%"), totals.passed,
                            totals.failed, totals.notVerified, totals.yield() * 100);
}

} // namespace

wxString watchResultText(const CardOutcome& outcome)
{
    wxString text;
    switch (outcome.result) {
    case CardResult::ok: text = _("OK, verified"); break;
    case CardResult::okUnverified: text = _("OK, not verified"); break;
    case CardResult::failed: text = wxString::Format(_("FAILED (exit code %d)"), outcome.exitCode); break;
    case CardResult::interrupted: text = _("interrupted"); break;
    }
    if (!outcome.serial.empty())
        text << ", " << outcome.serial;
    text << ", " << wxString::Format(_("%.1f s"), outcome.seconds);
    if (!outcome.problem.empty())
        text << ": " << outcome.problem;
    // Compared with false, not negated: a run that keeps no record has neither true nor false here
    // and says nothing.
    if (outcome.recorded == false)
        text << "; " << _("its record could not be written");
    // Escaped once at the end, because the serial number and the problem may carry characters from
    // outside; the table and the lines both use this result as it is.
    return visibleText(text);
}

WatchScreen::WatchScreen(Mode mode, const std::vector<wxString>& ports) : m_mode(mode)
{
    // Rows made here fix the table's order and show each port before its first event. No lock is
    // needed yet: the redraw thread starts after the rows exist.
    for (const wxString& port : ports)
        rowOf(port);
    if (m_mode == Mode::Table)
        m_redraw = std::thread([this] { redrawLoop(); });
}

WatchScreen::~WatchScreen()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_finished = true;
    }
    m_wake.notify_all();
    // After finish the thread is already joined and this is skipped. Without either join,
    // destroying a running std::thread would end the program.
    if (m_redraw.joinable())
        m_redraw.join();
}

WatchScreen::Row& WatchScreen::rowOf(const wxString& port)
{
    // Callers hold m_lock, apart from the constructor. A port not seen before gets a row at the
    // end, which may move the others in memory, so a returned reference must not be kept past the
    // next call.
    const auto row = std::find_if(m_rows.begin(), m_rows.end(), [&port](const Row& r) { return r.port == port; });
    if (row != m_rows.end())
        return *row;
    m_rows.emplace_back();
    m_rows.back().port = port;
    return m_rows.back();
}

void WatchScreen::cardEvent(const CardEvent& event)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Row& row = rowOf(event.port);
    switch (event.kind) {
    case CardEvent::Kind::started:
        // The last result is left standing, so the table shows it until the next card ends.
        row.log.clear();
        row.done = row.total = 0;
        break;
    case CardEvent::Kind::line:
        row.log.push_back(event.text);
        break;
    case CardEvent::Kind::error:
        break;
    case CardEvent::Kind::progress:
        row.done = event.done;
        row.total = event.total;
        break;
    case CardEvent::Kind::state:
        // Printed before the row takes over the new state, because printLine compares the two to
        // tell what changed.
        if (m_mode == Mode::Lines)
            printLine(row, event);
        row.state = event.state;
        row.present = event.present;
        row.stableName = event.stableName;
        row.known = true;
        break;
    case CardEvent::Kind::ended:
        // An ended event must carry its outcome: it is dereferenced here unchecked.
        row.result = watchResultText(*event.outcome);
        row.totals.add(*event.outcome);
        m_totals.add(*event.outcome);
        if (m_mode == Mode::Lines)
            printLine(row, event);
        else if (m_mode == Mode::JsonLines)
            printJson(row, *event.outcome);
        break;
    }
    // Nobody is notified: the redraw thread finds the flag at its next timed pass, which keeps a
    // burst of progress events to one redraw.
    m_dirty = true;
}

// Says what an event means for a port, given the state its row still holds. An empty socket is
// worth a line after waitingForRemoval (the card was taken out) or when the adapter came or went;
// a port's first empty state, with known still false, prints nothing.
void WatchScreen::printLine(const Row& row, const CardEvent& event)
{
    wxString said;
    if (event.kind == CardEvent::Kind::ended)
        said = row.result;
    else if (event.state == SocketState::empty && row.state == SocketState::waitingForRemoval)
        said = _("card taken out");
    else if (event.state == SocketState::empty && row.known && event.present != row.present)
        said = event.present ? _("adapter plugged in") : _("adapter unplugged");
    else if (event.state != SocketState::empty)
        said = stateText(event.state, event.present);
    if (!said.empty())
        printText(event.port + ": " + said + "\n");
}

void WatchScreen::printJson(const Row& row, const CardOutcome& outcome)
{
    Json output;
    output["log"] = row.log;
    output["port"] = outcome.port;
    // A result without a verified value is written as false here, whereas eraseConfirmed keeps the
    // difference between false and not known.
    output["verified"] = outcome.verified.value_or(false);
    output["eraseConfirmed"] = outcome.eraseConfirmed ? Json(*outcome.eraseConfirmed) : Json();
    output["bootVersion"] = textOrNull(outcome.bootVersion);
    output["signature"] = textOrNull(outcome.signature);
    printText(jsonText(cardJson(outcome, std::move(output))));
}

void WatchScreen::redrawLoop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_finished) {
        if (m_dirty) {
            m_dirty = false;
            draw();
        }
        // The wait releases m_lock, which is held while drawing, so events get in between two
        // passes. Waking early does no harm: the loop looks at both flags again.
        m_wake.wait_for(lock, kRedrawPause);
    }
    // One more drawing after the stop, for events that came since the last pass.
    draw();
}

void WatchScreen::draw()
{
    const size_t columns = usableColumns(outputColumns());
    // When no port has a stable name, the width stays 0 and the column is left out.
    size_t nameWidth = 0;
    for (const Row& row : m_rows)
        nameWidth = std::max(nameWidth, row.stableName.length());
    std::vector<wxString> lines;
    for (const Row& row : m_rows) {
        wxString line = padded(row.port, 7);
        if (nameWidth > 0)
            line << padded(visibleText(row.stableName), nameWidth + 1);
        line << padded(stateText(row.state, row.present), 20);
        // Shown during an update once the total is known, which also keeps the division from a
        // total of 0: 1024 of 4096 gives " 25 %".
        line << padded(row.state == SocketState::updating && row.total > 0
                           ? wxString::Format("%3d %%", int(row.done * 100 / row.total))
                           : wxString(),
                       7);
        line << row.result;
        // Cutting is needed for the redraw too: a wrapped line would take two rows of the screen,
        // and moving up by the number of lines would fall short.
        lines.push_back(fitToColumns(line, columns));
    }
    lines.push_back(fitToColumns(_("Session:") + " " + totalsText(m_totals), columns));
    // The stop's notice has been written below the table: the table starts again under it.
    if (interrupted() && !m_stopSeen) {
        m_stopSeen = true;
        m_drawnLines = 0;
    }
    wxString text;
    // Moves the cursor up to the table's first line: three ports and the totals make 4 lines. The
    // first drawing has nothing to go back over.
    if (m_drawnLines > 0)
        text << wxString::Format("\x1b[%zuA", m_drawnLines);
    // Each line is cleared before it is written, so a shorter text leaves no rest of the longer
    // one before.
    for (const wxString& line : lines)
        text << "\r\x1b[2K" << line << "\n";
    m_drawnLines = lines.size();
    printText(text);
}

void WatchScreen::finish(const WatchSummary& summary)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_finished = true;
    }
    m_wake.notify_all();
    // Joined before the summary is printed, so that no redraw can move the cursor up into it.
    if (m_redraw.joinable())
        m_redraw.join();
    if (m_mode == Mode::JsonLines)
        return;
    wxString text = "\n" + _("Session summary:") + "\n";
    size_t width = 0;
    for (const WatchedPort& port : summary.ports)
        width = std::max(width, port.port.length());
    for (const WatchedPort& port : summary.ports) {
        // Ports that had no card are left out of the summary.
        if (port.totals.cards() > 0)
            text << "  " << padded(port.port, width + 2) << totalsText(port.totals) << "\n";
    }
    if (summary.totals.cards() == 0)
        text << "  " << _("No card was updated.") << "\n";
    else
        text << "  " << padded(_("all"), width + 2) << totalsText(summary.totals) << "\n";
    printText(text);
}
