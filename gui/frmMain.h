#pragma once
// The main window: the layout of frmMainClass plus its behaviour. Handlers stay thin: they
// call the core and turn its results into message boxes, status texts, log lines and
// button states. Each capability keeps its handlers in a file of its own (frmMain_*.cpp).

#include "gui/frmMainClass.h"

#include <wx/string.h>

class LanguageManager;
class mainApp;

// The status text of the "Firmware update" page, kept while the other page is shown.
extern wxString savedStatusText;

class frmMain : public frmMainClass
{
public:
    frmMain(mainApp* app, wxWindow* parent, LanguageManager* languageManager, const wxString& settingsPath);
    ~frmMain() override;

    bool isBusy() const { return m_busy; }

protected:
    void OnFrameClose(wxCloseEvent& event) override;
    void OnLanguageMenu(wxCommandEvent& event) override;
    void OnExitMenu(wxCommandEvent& event) override;
    void OnAboutMenu(wxCommandEvent& event) override;
    void OnPageChanging(wxNotebookEvent& event) override;

    mainApp* m_app;
    wxString m_firmwarePath;
    // Owned by the application object, which outlives the window.
    LanguageManager* m_languageManager;
    const wxString& m_settingsPath;
    bool m_busy;
};

// The About box text: description, version line and the library it was built against.
wxString aboutText();
