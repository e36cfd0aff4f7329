#pragma once
// What update --watch shows of its station while it runs (station/watch.h):
//   - on a terminal, a live table redrawn in place at most four times a second: one line
//     per watched port (port, the adapter's stable name, state, progress, the last result
//     with the card's serial number) and the session's totals below;
//   - elsewhere (a pipe, a log file), one line per event of a port: "COM3: card found",
//     "COM3: OK, verified, SN0042, 11.6 s";
//   - with --json, one JSON object on a line per card that ended, written and flushed as it
//     ends: a card of the {"cards": ...} document (manycards.h), with "model" and "serial" as
//     the card's new firmware gave them, and "output" holding what an update prints with
//     --json but "outcome" and "status".
// The session's summary per port follows once the watch has ended (not with --json).
//
// Thread contract: the watch's threads call it at once (stationobserver.h); it takes its
// own lock, and the terminal's table is redrawn by a thread of its own.

#include "station/watch.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class WatchScreen : public StationObserver
{
public:
    enum class Mode { Table, Lines, JsonLines };

    WatchScreen(Mode mode, const std::vector<wxString>& ports);
    // The table's last state stays on the screen.
    ~WatchScreen() override;
    WatchScreen(const WatchScreen&) = delete;
    WatchScreen& operator=(const WatchScreen&) = delete;

    void cardEvent(const CardEvent& event) override;
    // Ends the table's redrawing, leaving its last state drawn; then the session's summary
    // (not with --json).
    void finish(const WatchSummary& summary);

private:
    struct Row
    {
        wxString port;
        wxString stableName;
        SocketState state = SocketState::empty;
        bool present = false;
        // Whether the port has said its first state: a change of its device after that is
        // worth a line.
        bool known = false;
        uint64_t done = 0;
        uint64_t total = 0;
        wxString result;
        std::vector<wxString> log; // the card's lines, for its JSON
        WatchTotals totals;
    };

    Row& rowOf(const wxString& port);
    void printLine(const Row& row, const CardEvent& event);
    void printJson(const Row& row, const CardOutcome& outcome);
    void redrawLoop();
    void draw();

    const Mode m_mode;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Row> m_rows;
    WatchTotals m_totals;
    bool m_dirty = true;
    bool m_finished = false;
    size_t m_drawnLines = 0;
    bool m_stopSeen = false;
    std::thread m_redraw;
};

// "OK, verified, SN0042, 11.6 s" and the like, translated: what the card's row and line say
// of its end.
wxString watchResultText(const CardOutcome& outcome);
