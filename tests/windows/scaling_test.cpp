// The main window and the port dialog at the display's scaling, as Windows builds them:
// wine-tests.sh runs this at 96, 144 and 192 dpi (100, 150 and 200 %), named in
// VARNOCFG_DPI, with a simulated card on VARNOCFG_SIM_PORT for the window to open and the
// dialog to list. Every text has its room, the sizes given in 96-dpi pixels grow with the
// display, and the logo is drawn at the display's scaling.
#include "gui/dlgSetupCOMClass.h"
#include "gui/frmMain.h"
#include "settings/installation.h"
#include "tests/support/guisupport.h"
#include "tests/support/labelfit.h"
#include "tests/windows/simport.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/math.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace {

using Cut = std::vector<std::string>;

class ScaledWindow : public frmMain
{
public:
    explicit ScaledWindow(const Installation& installation) : frmMain(nullptr, nullptr, nullptr, installation) {}
    using frmMain::m_port;
    using frmMainClass::m_bmpLogo;
    using frmMainClass::m_btnUpdate;
    using frmMainClass::m_notebook;
    using frmMainClass::m_panelWorkshop;
    using frmMainClass::m_statusBar;
};

// A program folder of its own whose settings name the simulated card's port.
class ProgramFolder
{
public:
    explicit ProgramFolder(uint8_t port)
    {
        m_path = wxFileName::CreateTempFileName("varnocfg-scaling");
        wxRemoveFile(m_path);
        wxFileName::Mkdir(m_path);
        wxFFile(m_path + "\\varnocfg.ini", "w").Write(wxString::Format("[Communication]\r\nCOMPort=%d\r\n", port));
    }
    ~ProgramFolder() { wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE); }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    Installation installation() const { return installationIn(m_path, "varnocfg"); }

private:
    wxString m_path;
};

void expectAtLeast(const wxSize& size, const wxSize& least, const char* what)
{
    EXPECT_GE(size.x, least.x) << what;
    EXPECT_GE(size.y, least.y) << what;
}

}  // namespace

TEST(DisplayScaling, EveryTextHasItsRoomAndTheFixedSizesGrowWithTheDisplay)
{
    const uint8_t port = simulatedCardPort();
    const int dpi = wxAtoi(wxGetenv("VARNOCFG_DPI"));
    ASSERT_GT(dpi, 0) << "VARNOCFG_DPI names the scaling the run set";
    const ProgramFolder folder(port);
    const Installation installation = folder.installation();

    auto* window = new ScaledWindow(installation);
    window->Show();
    processPendingEvents();
    ASSERT_EQ(window->GetDPI().y, dpi) << "the Wine prefix's LogPixels did not reach the program";
    const double scale = dpi / 96.0;
    window->initCommPort();
    ASSERT_TRUE(window->m_port->isOpen());

    for (int page : {1, 0}) {
        window->m_notebook->SetSelection(page);
        // The widest port name the status field shows.
        window->m_statusBar->SetStatusText("COM254", 1);
        processPendingEvents();
        EXPECT_EQ(cutTexts(window), Cut{}) << "page " << page;
    }
    EXPECT_EQ(window->m_bmpLogo->GetSize(), window->FromDIP(wxSize(100, 35)));
    EXPECT_EQ(window->m_bmpLogo->GetBitmap().GetSize(), wxSize(wxRound(222 * scale), wxRound(56 * scale)));
    expectAtLeast(window->m_btnUpdate->GetSize(), window->FromDIP(wxSize(150, 30)), "Update Firmware");
    expectAtLeast(window->m_panelWorkshop->GetSize(), window->FromDIP(wxSize(480, 0)), "Workshop page");

    // As the menu item does: the window's port is closed, so that the dialog lists it.
    window->m_port->closePort();
    {
        dlgSetupCOMClass dialog(window, port, installation.portNames());
        dialog.InitDialog();
        dialog.Show();
        processPendingEvents();
        auto* choice = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("choice", &dialog));
        ASSERT_NE(choice, nullptr);
        EXPECT_NE(choice->GetSelection(), wxNOT_FOUND) << "the card's port is listed and chosen";
        EXPECT_EQ(cutTexts(&dialog), Cut{});
        expectAtLeast(dialog.GetSize(), dialog.FromDIP(wxSize(290, 125)), "port dialog");
    }
    window->Destroy();
    processPendingEvents();
}
