#include "gui/frmMain.h"

#include "assets/resources.h"
#include "gui/animations.h"
#include "gui/inputdrop.h"
#include "station/records/cardrecord.h"

#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/version.h>

wxString savedStatusText;

namespace {
constexpr long kFrameStyle = wxCAPTION | wxCLOSE_BOX | wxMINIMIZE_BOX | wxSYSTEM_MENU | wxTAB_TRAVERSAL;
static_assert(kFrameStyle == 0x20081C00, "fixed-size frame: no resize border, no maximise box");
}  // namespace

frmMain::frmMain(mainApp* app, wxWindow* parent, LanguageManager* languageManager,
                 const Installation& installation)
    : frmMainClass(parent, wxID_ANY, _("VARNO configuration utility"), wxDefaultPosition, wxSize(-1, -1),
                   kFrameStyle),
      m_app(app),
      m_languageManager(languageManager),
      m_settingsPath(installation.settingsPath),
      m_guideFolder(installation.guideFolder),
      m_portNames(installation.portNames()),
      m_portNumber(0),
      m_busy(false),
      m_templateFieldsEmptied(false)
{
    // From here on the library's own error boxes stay quiet: the technician sees only the
    // program's message boxes, status texts and log lines.
    wxLog::SetLogLevel(wxLOG_FatalError);
    // The controls disabled before a wait must look disabled during it.
    showStateChangesAtOnce();

    m_bmpLogo->SetBitmap(loadLogo());

    if (wxButton* browse = dynamic_cast<wxButton*>(m_filePicker->GetPickerCtrl()))
        browse->SetLabel(_("Browse"));
    // A firmware file is chosen through the dialog only, never typed.
    if (wxTextCtrl* path = m_filePicker->GetTextCtrl())
        path->SetEditable(false);

    // The logo makes the frame taller than it was when the layout centred it.
    Fit();
    Centre(wxBOTH);

    const int widths[] = {-1, FromDIP(60)};
    m_statusBar->SetStatusWidths(2, widths);

    savedStatusText = _("Select firmware to upload...");
}

frmMain::~frmMain() = default;

void frmMain::OnFrameClose(wxCloseEvent& event)
{
    if (event.CanVeto() && m_busy) {
        event.Veto();
        return;
    }
    // Deferred: an operation that is still on the stack runs to its end first.
    Destroy();
}

void frmMain::OnExitMenu(wxCommandEvent&)
{
    Close(true);
}

void frmMain::setBusy(bool busy)
{
    if (busy) {
        m_inputDrop = std::make_unique<InputDrop>(this);
        m_jobStart = std::chrono::steady_clock::now();
        m_jobStarted = recordTimeNow();
    } else
        m_inputDrop.reset();
    m_busy = busy;
    m_menubar->EnableTop(0, !busy);
    m_menubar->EnableTop(1, !busy);
}

void frmMain::OnPageChanging(wxNotebookEvent& event)
{
    if (m_busy)
        event.Veto();
}

wxString aboutText()
{
    wxString text = _("Workshop data configuration and firmware update utility\nfor headlight testers based on VARNO cards.");
    text += wxT("\n\n\t      ");
    text += _("Version");
    // The project's version, the one every program and package carries.
    text += wxString::Format(wxT(" %ld.%ld.%ld %s"), long(VARNOCFG_VERSION_MAJOR), long(VARNOCFG_VERSION_MINOR),
                             long(VARNOCFG_VERSION_PATCH), wxT("Release"));
    text += wxT("\n\n       (Built against ");
    text += wxVERSION_STRING;
    text += wxT(" - UNICODE)");
    // The holder is a name, the same in every language; the licences are said in the window's.
    text += wxT("\n\nCopyright (c) 2027 The varnocfg developers\n");
    text += _("Released under the MIT licence.\nBuilt with wxWidgets, under the wxWindows Library Licence.");
    return text;
}

void frmMain::OnAboutMenu(wxCommandEvent&)
{
    // wx 3 adds an information icon to a box that names none; the About box has no icon.
    wxMessageBox(aboutText(), _("About..."), wxOK | wxCENTRE | wxICON_NONE);
}
