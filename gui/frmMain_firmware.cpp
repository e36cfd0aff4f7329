// The "Firmware update" page: loading a firmware file and updating the card. The steps and
// their texts live in the core; this file shows them in the page's log list, the status
// bar and the gauge, and keeps the controls out of reach while an update runs.
#include "gui/frmMain.h"

#include "firmware/firmwareloader.h"
#include "firmware/firmwareobserver.h"
#include "firmware/sha256.h"
#include "firmware/updatesequence.h"
#include "gui/keepfocus.h"
#include "gui/repaint.h"
#include "serial/platformport.h"
#include "station/updateoutcome.h"

#include <wx/intl.h>
#include <wx/textwrapper.h>
#include <wx/utils.h>

#include <vector>

namespace {

// The log list cannot scroll sideways and the window cannot grow: a line longer than the
// list is cut off at its edge. Such a line is broken at spaces into lines that fit.
class LogLines : public wxTextWrapper
{
public:
    LogLines(wxListBox* log, const wxString& text)
    {
        // What a row leaves of the list's width for its text (GTK pads each row).
        Wrap(log, text, log->GetClientSize().x - log->FromDIP(16));
    }
    const std::vector<wxString>& lines() const { return m_lines; }

private:
    void OnOutputLine(const wxString& line) override
    {
        if (m_lines.empty() || m_newLine)
            m_lines.push_back(line);
        else
            m_lines.back() += line;
        m_newLine = false;
    }
    void OnNewLine() override { m_newLine = true; }

    std::vector<wxString> m_lines;
    bool m_newLine = true;
};

class FirmwarePage : public FirmwareObserver, public ProgressGauge
{
public:
    FirmwarePage(wxWindow* window, wxListBox* log, wxStatusBar* statusBar, wxGauge* gauge)
        : m_window(window), m_log(log), m_statusBar(statusBar), m_gauge(gauge)
    {
    }

    void clearLog() override { m_log->Clear(); }
    void log(const wxString& line) override
    {
        m_log->Append(line);
        m_log->EnsureVisible(static_cast<int>(m_log->GetCount()) - 1);
    }
    void replaceLog(const wxString& line) override
    {
        if (m_log->IsEmpty())
            log(line);
        else
            m_log->SetString(m_log->GetCount() - 1, line);
    }
    void status(const wxString& text) override { m_statusBar->SetStatusText(text, 0); }
    void portStatus(const wxString& text) override
    {
        m_statusBar->SetStatusText(text, 1);
        if (!text.empty())
            m_bootloaderPort = text;
    }
    ProgressGauge& gauge() override { return *this; }
    void dispatch() override { keepWindowPainted(m_window); }
    // A failed update ends with the details the command line gives on its last line: the
    // signatures, the block and its address and how the card failed it, the boot version,
    // and that the card is erased once the erase has gone out.
    void updateEnded(const UpdateFacts& facts) override
    {
        m_facts = facts;
        if (facts.problem.empty())
            return;
        const LogLines wrapped(m_log, facts.problem);
        for (const wxString& line : wrapped.lines())
            log(line);
    }

    // Where the bootloader answered ("COM3"), empty when none did; what the update learnt.
    const wxString& bootloaderPort() const { return m_bootloaderPort; }
    const UpdateFacts& facts() const { return m_facts; }

    int value() const override { return m_gauge->GetValue(); }
    void setValue(int value) override { m_gauge->SetValue(value); }
    void setRange(int range) override { m_gauge->SetRange(range); }

private:
    wxWindow* m_window;
    wxListBox* m_log;
    wxStatusBar* m_statusBar;
    wxGauge* m_gauge;
    wxString m_bootloaderPort;
    UpdateFacts m_facts;
};

} // namespace

void frmMain::OnFirmwareFileChanged(wxFileDirPickerEvent&)
{
    FirmwarePage page(this, m_listLog, m_statusBar, m_gauge);
    const wxString path = m_filePicker->GetPath();
    wxString failure;
    switch (loadFirmwareFile(path, m_firmwareStream, m_firmwareImage, m_firmwareHeader, page, &failure)) {
    case FirmwareLoadResult::NoFile:
        return;
    case FirmwareLoadResult::CannotOpen:
        m_btnUpdate->Enable(false);
        m_firmwarePath.clear();
        m_filePicker->SetPath(wxEmptyString);
        showNoFirmware();
        return;
    case FirmwareLoadResult::Failed:
        m_firmwarePath = path;
        m_btnUpdate->Enable(false);
        // The previous file's description, its "click Update Firmware" or its last update's
        // result and full gauge would speak of a file that is no longer loaded.
        showNoFirmware();
        m_gauge->SetValue(0);
        m_statusBar->SetStatusText(failure, 0);
        return;
    case FirmwareLoadResult::Loaded:
        m_firmwarePath = path;
        // The description is the file's own text: shown as it stands, '&' included.
        showFirmwareDescription(m_firmwareHeader->description());
        m_btnUpdate->Enable(true);
        return;
    }
}

void frmMain::showFirmwareDescription(const wxString& description)
{
    m_txtFirmware->SetLabelText(description);
    m_txtFirmware->Wrap(FromDIP(400));
    m_panelFirmware->Layout();
}

void frmMain::showNoFirmware()
{
    showFirmwareDescription(wxEmptyString);
}

void frmMain::OnUpdateFirmware(wxCommandEvent&)
{
    if (!m_firmwareHeader || !m_port)
        return;
    KeepFocus keyboard;
    wxBusyCursor busy;
    m_filePicker->Enable(false);
    m_btnUpdate->Enable(false);
    setBusy(true);

    FirmwarePage page(this, m_listLog, m_statusBar, m_gauge);
    // The scan asks every port at once, each through its own port object; m_port stays
    // closed on this page.
    const UpdateOutcome outcome = updateFirmware(
        [this](uint8_t) { return std::make_unique<PlatformPort>(nullptr, m_portNames); }, *m_firmwareHeader, page);
    CardOutcome card;
    long number = 0;
    if (page.bootloaderPort().Mid(3).ToLong(&number)) {
        card.port = page.bootloaderPort();
        card.device = m_portNames.devicePath(static_cast<uint8_t>(number));
    }
    takeFirmwareFile(card, m_firmwarePath, *m_firmwareHeader, sha256Hex(m_firmwareImage));
    takeUpdateFacts(card, outcome, page.facts());
    recordJob("update", card);

    setBusy(false);
    m_filePicker->Enable(true);
    m_btnUpdate->Enable(true);
}
