#include <sys/file.h>
#include "tests/gui/mainwindowfixture.h"
#include "tests/gui/portdialoganswer.h"

#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

const char* const kOpenFailure =
    "Can't open serial port COM%d, select a different port or close the\n"
    "application, free the specified port then reopen the application.";

ExpectMessageBox openFailureBox(int port)
{
    return ExpectMessageBox(wxString::Format(kOpenFailure, port), "Communication error", wxOK | wxICON_ERROR);
}

bool listed(const std::vector<wxString>& entries, int port)
{
    const wxString name = wxString::Format("Serial port COM%d ", port);
    for (const wxString& entry : entries)
        if (entry.StartsWith(name))
            return true;
    return false;
}

long storedPort(const wxString& settingsPath)
{
    wxFileConfig settings(wxEmptyString, wxEmptyString, settingsPath);
    return settings.ReadLong("/Communication/COMPort", -1);
}

// The dialog's answer that picks COM3 from the list.
void chooseCom3(wxChoice& choice, std::vector<wxString>& entries)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].StartsWith("Serial port COM3 "))
            choice.SetSelection(static_cast<int>(i));
}

}  // namespace

TEST_F(MainWindowTest, StartUpOpensTheConfiguredPortOrCom1)
{
    start();
    EXPECT_TRUE(m_window->m_port->isOpen());
    EXPECT_EQ(status(0), "Serial port open");
    EXPECT_EQ(status(1), "COM1");
    EXPECT_TRUE(m_window->m_btnRead->IsEnabled());
    EXPECT_EQ(m_window->m_port->notifyOnReceive, 1);
}

TEST_F(MainWindowTest, PortSettingKeepsItsLowEightBits)
{
    writeSettings("[Communication]\nCOMPort=257\n");
    start();
    EXPECT_EQ(m_window->m_portNumber, 1);
    EXPECT_TRUE(m_window->m_port->isOpen());
}

TEST_F(MainWindowTest, PortThatCannotBeOpenedShowsTheErrorBoxThenTheStatus)
{
    struct Case
    {
        const char* settings;
        int port;
    };
    // COM0 never opens; COM2 has no device in the private program folder.
    for (const Case& c : {Case{"[Communication]\nCOMPort=0\n", 0}, Case{"[Communication]\nCOMPort=2\n", 2}}) {
        writeSettings(c.settings);
        start(false);
        wxTEST_DIALOG(m_window->initCommPort(), openFailureBox(c.port));
        EXPECT_FALSE(m_window->m_port->isOpen());
        EXPECT_EQ(status(0), "Error opening serial port!");
        EXPECT_EQ(status(1), wxString::Format("COM%d", c.port));
        EXPECT_FALSE(m_window->m_btnRead->IsEnabled());
        m_window->Destroy();
        processPendingEvents();
    }
    m_window = nullptr;
}

TEST_F(MainWindowTest, UnpluggedAdapterIsReportedOnTheNextOpening)
{
    start();
    turnToPage(1);
    // The adapter goes: its device node disappears and ports/com1 points nowhere.
    m_peer.hangUp();
    wxTEST_DIALOG(turnToPage(0), openFailureBox(1));
    EXPECT_EQ(status(0), "Error opening serial port!");
}

TEST_F(MainWindowTest, ThePortFollowsTheNotebookPage)
{
    start();
    turnToPage(1);
    EXPECT_FALSE(m_window->m_port->isOpen());
    EXPECT_EQ(status(0), "Select firmware to upload...");
    EXPECT_EQ(status(1), "");
    EXPECT_FALSE(m_window->m_menubar->IsEnabled(1001));

    m_window->m_statusBar->SetStatusText("Firmware loaded", 0);
    turnToPage(0);
    EXPECT_TRUE(m_window->m_port->isOpen());
    EXPECT_EQ(status(0), "Serial port open");
    EXPECT_EQ(status(1), "COM1");
    EXPECT_TRUE(m_window->m_menubar->IsEnabled(1001));

    turnToPage(1);
    EXPECT_EQ(status(0), "Firmware loaded") << "the firmware page keeps its own status text";
}

TEST_F(MainWindowTest, PortDialogListsTheConfiguredPortButNotAHeldOne)
{
    PtyPeer held(3);
    m_peer.linkAs(3);
    // COM3 is held by another program; COM4 is another free device.
    const int holder = open(held.slave().fn_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    wxRemoveFile(m_peer.folder() + "/ports/com3");
    symlink(held.slave().fn_str(), (m_peer.folder() + "/ports/com3").fn_str());
    PtyPeer other(4);
    symlink(other.slave().fn_str(), (m_peer.folder() + "/ports/com4").fn_str());

    start();
    m_window->m_editName->ChangeValue("Officina");
    m_window->m_editInternet1->ChangeValue("www.example.com");
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, 1001);
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu),
                  AnswerPortDialog(false, [](wxChoice& choice, std::vector<wxString>& entries) {
                      EXPECT_TRUE(listed(entries, 1)) << "the configured port is closed first";
                      EXPECT_FALSE(listed(entries, 3)) << "a port another program holds";
                      EXPECT_TRUE(listed(entries, 4));
                      EXPECT_EQ(choice.GetSelection(), 0) << "the current port is preselected";
                  }));
    close(holder);

    // Cancel: nothing stored, the old port reopened, name and address cleared and disabled.
    EXPECT_EQ(storedPort(m_settingsPath), -1);
    EXPECT_TRUE(m_window->m_port->isOpen());
    EXPECT_EQ(status(1), "COM1");
    for (int id = 1005; id <= 1010; ++id) {
        auto* field = dynamic_cast<wxTextCtrl*>(m_window->FindWindow(id));
        EXPECT_EQ(field->GetValue(), "") << id;
        EXPECT_FALSE(field->IsEnabled()) << id;
    }
    EXPECT_EQ(m_window->m_editInternet1->GetValue(), "www.example.com");
    EXPECT_FALSE(m_window->m_btnWrite->IsEnabled());
}

TEST_F(MainWindowTest, PortDialogOkStoresAndOpensTheChosenPort)
{
    PtyPeer other(3);
    symlink(other.slave().fn_str(), (m_peer.folder() + "/ports/com3").fn_str());
    start();
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, 1001);
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu),
                  AnswerPortDialog(true, chooseCom3));
    EXPECT_EQ(storedPort(m_settingsPath), 3);
    EXPECT_EQ(m_window->m_portNumber, 3);
    EXPECT_EQ(status(1), "COM3");
    EXPECT_EQ(status(0), "Serial port open");
}

// A settings file the program cannot write (here: one too large to be read or written) keeps
// its old port; the technician is told that the choice holds only until the program ends.
TEST_F(MainWindowTest, APortChoiceThatCannotBeStoredIsSaid)
{
    PtyPeer other(3);
    symlink(other.slave().fn_str(), (m_peer.folder() + "/ports/com3").fn_str());
    const std::string oversized = "[Communication]\nCOMPort=2\n" + std::string(1024 * 1024, ';') + "\n";
    writeSettings(oversized.c_str());
    wxLogNull quiet;
    start();
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, 1001);
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu),
                  AnswerPortDialog(true, chooseCom3),
                  ExpectMessageBox("COM3 is used until the program ends, but the choice cannot be kept: the "
                                   "settings file " + m_settingsPath + " cannot be written.",
                                   "Setup communication port", wxICON_WARNING | wxOK | wxCENTRE));
    EXPECT_EQ(m_window->m_portNumber, 3) << "used until the program ends";
    wxString text;
    wxFFile(m_settingsPath).ReadAll(&text);
    EXPECT_EQ(std::string(text.utf8_str()), oversized) << "the file stays as it was";
}

TEST_F(MainWindowTest, PortDialogOkWithNothingSelectedChangesNothing)
{
    writeSettings("[Communication]\nCOMPort=9\n");
    start(false);
    wxTEST_DIALOG(m_window->initCommPort(), openFailureBox(9));
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, 1001);
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu),
                  AnswerPortDialog(true, [](wxChoice& choice, std::vector<wxString>&) {
                      EXPECT_EQ(choice.GetSelection(), wxNOT_FOUND) << "COM9 is not listed";
                  }),
                  openFailureBox(9));
    EXPECT_EQ(storedPort(m_settingsPath), 9);
    EXPECT_EQ(m_window->m_portNumber, 9);
}
