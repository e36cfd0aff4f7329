#pragma once
// The main window: the layout of frmMainClass plus its behaviour. Handlers stay thin: they
// call the core and turn its results into message boxes, status texts, log lines and
// button states. Each capability keeps its handlers in a file of its own (frmMain_*.cpp).

#include "firmware/firmwareheader.h"
#include "gui/frmMainClass.h"
#include "serial/commevent.h"
#include "serial/platformport.h"
#include "settings/installation.h"

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

struct CardOutcome;
class InputDrop;
class LanguageManager;
class mainApp;

// The status text of the "Firmware update" page, kept while the other page is shown.
extern wxString savedStatusText;

class frmMain : public frmMainClass
{
public:
    frmMain(mainApp* app, wxWindow* parent, LanguageManager* languageManager, const Installation& installation);
    ~frmMain() override;

    // Reads the configured port, creates the window's port and opens it for the card.
    void initCommPort();

protected:
    void OnFrameClose(wxCloseEvent& event) override;
    void OnCommPortMenu(wxCommandEvent& event) override;
    void OnLanguageMenu(wxCommandEvent& event) override;
    void OnExitMenu(wxCommandEvent& event) override;
    void OnAboutMenu(wxCommandEvent& event) override;
    // Opens the guide page of the window's language (English when it has none) in the
    // system's web browser; a message box says where the guide belongs when it is missing.
    void OnGuideMenu(wxCommandEvent& event) override;
    void OnPageChanged(wxNotebookEvent& event) override;
    void OnPageChanging(wxNotebookEvent& event) override;
    void OnFirmwareFileChanged(wxFileDirPickerEvent& event) override;
    void OnUpdateFirmware(wxCommandEvent& event) override;
    void OnCommReceive(wxCommEvent& event);
    void OnReadFromBoard(wxCommandEvent& event) override;
    void OnWriteToBoard(wxCommandEvent& event) override;
    void OnFieldText(wxCommandEvent& event) override;
    void OnSaveTemplate(wxCommandEvent& event) override;
    void OnRestoreTemplate(wxCommandEvent& event) override;

    // Reads model, serial number and the eight workshop fields into the page and reports
    // the outcome in the status bar and, on failure, a message box.
    bool readWorkshopData();
    // Marks a card or firmware operation as running: closing and page changes are refused and the
    // "Setup" and "Help" menus are off until it ends.
    void setBusy(bool busy);
    // Under "Firmware:", the loaded file's description, or nothing while no file is loaded.
    void showFirmwareDescription(const wxString& description);
    void showNoFirmware();
    // The workshop field at card position 0 (name) to 7 (internet line 2).
    wxTextCtrl* workshopField(size_t index);

    // The record of a job on the card (read, write, update), when the settings name a
    // record file; one that cannot be written is said in the status bar and a message.
    void recordJob(const wxString& command, CardOutcome outcome);
    // The card's port and device, for its outcome.
    CardOutcome cardOutcome(int exitCode, const wxString& problem) const;

    // When the port's device hung up (its adapter was pulled out), opens the port afresh,
    // as openCommPort reports it. False when it could not be opened again.
    bool reopenLostPort();
    // Opens m_port and reports the result in the status bar, the Read button and, on
    // failure, a message box. Callers learn the outcome from m_port->isOpen().
    void openCommPort(uint8_t port, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                      uint8_t stopBits, uint8_t flowControl);

    mainApp* m_app;
    wxString m_firmwarePath;
    // The loaded firmware file: the header is a view into the image, set only while the
    // image holds a file that passed its checks.
    std::optional<FirmwareHeader> m_firmwareHeader;
    std::ifstream m_firmwareStream;
    std::vector<uint8_t> m_firmwareImage;
    // Owned by the application object, which outlives the window.
    LanguageManager* m_languageManager;
    const wxString m_settingsPath;
    const wxString m_guideFolder;
    // What the port numbers of the window and of the firmware scan open.
    const PortNames m_portNames;
    uint8_t m_portNumber;
    bool m_busy;
    // When the job that set m_busy began, for its record.
    std::chrono::steady_clock::time_point m_jobStart;
    wxString m_jobStarted;
    // The port dialog emptied the name and the five address lines; set until a read fills
    // all six again or the template is restored. Meanwhile there is nothing of the card's
    // to keep as a template.
    bool m_templateFieldsEmptied;
    // Present while m_busy is set: the input made meanwhile is dropped, and clearing it
    // hands out what still waits before the controls come back.
    std::unique_ptr<InputDrop> m_inputDrop;
    // Declared last so it goes first: the port (and its watcher, which posts to this
    // window) is closed before anything else of the window is released.
    std::unique_ptr<PlatformPort> m_port;

    wxDECLARE_EVENT_TABLE();
};

// The About box text: description, version line and the library it was built against.
wxString aboutText();
