#pragma once
// Shows what loading a firmware file or updating the card reports, on standard output.
// The lines are the window's log list, line for line. On a terminal each line appears at
// once, a step's result rewrites its line, and a progress bar with bytes, rate and time
// left follows the programming, cut to the terminal's width; while the card keeps a block
// unacknowledged the bar gives way to what it waits for ("waiting for the card to
// acknowledge block 4, 6 s"). A Windows console without cursor controls redraws the bar
// with a carriage return alone and gets each line once it is final. Elsewhere (a pipe, a
// log file) each line is printed once it is final, and the programming adds a line of
// progress now and then (progresspacing.h): "COM3: Programming: 40 %, 0:12 elapsed", or
// the wait for an acknowledgement. With JSON output nothing is printed: the caller writes
// the lines at the end.

#include "cli/printing/progresspacing.h"
#include "firmware/firmwareobserver.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class FirmwarePrinter : public FirmwareObserver, public ProgressGauge
{
public:
    enum class Mode
    {
        Terminal,
        Lines,
        // Lines, and the progress bar to the card's progress line (cardlines.h).
        CardLines,
        Silent,
    };

    explicit FirmwarePrinter(Mode mode);

    // The image the progress bar counts in bytes: each step of the gauge is one page.
    void setImage(uint32_t imageSize, uint32_t pageSize);
    // Prints what is still held back; call once the work has ended.
    void finish();

    const std::vector<wxString>& lines() const { return m_lines; }
    const wxString& statusText() const { return m_status; }
    // Where the bootloader answered ("COM3"), empty when none did.
    const wxString& bootloaderPort() const { return m_port; }
    // What the update learnt, once one on an answering bootloader has ended.
    const std::optional<UpdateFacts>& facts() const { return m_facts; }

    void clearLog() override;
    void log(const wxString& line) override;
    void replaceLog(const wxString& line) override;
    void status(const wxString& text) override { m_status = text; }
    void portStatus(const wxString& text) override;
    ProgressGauge& gauge() override { return *this; }
    void dispatch() override {}
    void updateEnded(const UpdateFacts& facts) override { m_facts = facts; }

    int value() const override { return m_value; }
    void setValue(int value) override;
    void setRange(int range) override { m_range = range; }
    void waitingForBlock(int block, uint32_t waitedMs) override;

private:
    // Whether the progress is a line redrawn in place, and whether the log's lines wait
    // until they are final.
    bool drawsBar() const;
    bool holdsLines() const;
    void clearBar();
    void drawBar();
    // Redraws the progress line with the text: the card's line among several cards, or
    // the one line below the log.
    void drawLine(const wxString& text);
    // A card's line among several shows what the card is doing once the bar has started.
    void showState(const wxString& line);
    // Without a bar to redraw: a line of progress when one is due.
    void pacedLine();
    // A line of its own, after the port where the output does not name it already.
    void printProgressLine(const wxString& line);
    int percentDone() const;
    void flushPending();

    Mode m_mode;
    // The terminal takes cursor controls: lines appear at once and rewrite each other.
    bool m_cursorControls;
    std::vector<wxString> m_lines;
    size_t m_printed = 0; // lines printed in Lines mode
    wxString m_status;
    wxString m_port;
    std::optional<UpdateFacts> m_facts;
    int m_value = 0;
    int m_range = 0;
    uint32_t m_imageSize = 0;
    uint32_t m_pageSize = 0;
    bool m_programming = false;
    bool m_barShown = false;
    uint64_t m_firstBlockBytes = 0;
    std::chrono::steady_clock::time_point m_firstBlockAt;
    ProgressPacing m_pacing;
};
