#pragma once
// Shows what loading a firmware file or updating the card reports, on standard output.
// The lines are the window's log list, line for line. On a terminal each line appears at
// once, a step's result rewrites its line, and a progress bar with bytes, rate and time
// left follows the programming; elsewhere (a pipe, a log file) each line is printed once
// it is final, and the programming adds a line of progress now and then (progresspacing.h):
// "COM3: Programming: 40 %, 0:12 elapsed". With JSON output nothing is printed: the caller writes the lines at the end.

#include "cli/progresspacing.h"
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
        // Lines, and the progress bar to the card's progress line (cardoutput.h).
        CardLines,
        Silent,
    };

    explicit FirmwarePrinter(Mode mode) : m_mode(mode) {}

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

private:
    void clearBar();
    void drawBar();
    // Without a bar to redraw: a line of progress when one is due.
    void pacedLine();
    void flushPending();

    Mode m_mode;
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
