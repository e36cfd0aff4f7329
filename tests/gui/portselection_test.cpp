/*
 * Checks how the main window chooses, opens, closes and reports its serial port: at start-up from
 * the settings file, on each turn of the notebook page, and through the port dialog. The tests
 * first prepare the ports/com links, to a pseudo-terminal or to nowhere, and any settings text,
 * then call start(). Holder makes a device count as taken by another program, while listed and
 * storedPort read the results back from the dialog's list and from the settings file. Dialogs and
 * boxes are answered inside wxTEST_DIALOG, in the order in which they are expected.
 */
#include "tests/gui/mainwindowfixture.h"
#include "tests/gui/portdialoganswer.h"

#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Another program holding a device, as a terminal program left open does: a child process
// that inherited it.
class Holder
{
public:
    // Opens the device, starts a child that inherits the descriptor, then closes its own copy, so
    // that the child alone holds the device. A failure at either step leaves m_pid at 0, so ask
    // ok() before relying on the device being held.
    explicit Holder(const wxString& device)
    {
        // O_CLOEXEC is left out on purpose: the descriptor has to survive the exec in the child.
        // O_NOCTTY keeps the terminal from becoming the test's controlling terminal.
        const int fd = open(device.fn_str(), O_RDWR | O_NOCTTY);
        char sleep[] = "sleep";
        // Bounds the child's life if the destructor never runs; a test has to be done with the
        // held device within this minute.
        char seconds[] = "60";
        char* const arguments[] = {sleep, seconds, nullptr};
        // posix_spawnp returns an error number and not -1, and after a failure the pid it was
        // given is unspecified, so m_pid is set back to 0.
        if (fd < 0 || posix_spawnp(&m_pid, "sleep", nullptr, nullptr, arguments, environ) != 0)
            m_pid = 0;
        if (fd >= 0)
            close(fd);
    }
    ~Holder()
    {
        // The guard matters: kill with pid 0 would signal the test's whole process group. Waiting
        // reaps the child, and once it has ended its descriptor is closed and the device free
        // again.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would signal and wait for the same process a second time, when its pid may already
    // belong to another.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool ok() const { return m_pid > 0; }
    // Why the device it holds cannot be opened.
    wxString reason() const { return wxString::Format("held by another process: sleep (process %ld)", long(m_pid)); }

private:
    pid_t m_pid = 0;
};

bool listed(const std::vector<wxString>& entries, int port)
{
    // The trailing space ends the number, so that looking for COM1 does not match an entry for
    // COM10.
    const wxString name = wxString::Format("Serial port COM%d ", port);
    for (const wxString& entry : entries)
        if (entry.StartsWith(name))
            return true;
    return false;
}

// Reads the file afresh, so the answer is what was stored on disk and not what the window
// remembers; -1 means that no port is stored.
long storedPort(const wxString& settingsPath)
{
    wxFileConfig settings(wxEmptyString, wxEmptyString, settingsPath);
    return settings.ReadLong("/Communication/COMPort", -1);
}

// The dialog's answer that picks COM3 from the list.
void chooseCom3(wxChoice& choice, std::vector<wxString>& entries)
{
    // If COM3 is not in the list, the selection stays as the dialog set it.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].StartsWith("Serial port COM3 "))
            choice.SetSelection(static_cast<int>(i));
}

}  // namespace

TEST_F(MainWindowTest, StartUpOpensTheConfiguredPortOrCom1)
{
    // No settings were written, so the port falls back to COM1, which the fixture's own
    // pseudo-terminal serves.
    start();
    EXPECT_TRUE(m_window->m_port->isOpen());
    EXPECT_EQ(status(0), "Serial port open");
    EXPECT_EQ(status(1), "COM1");
    EXPECT_TRUE(m_window->m_btnRead->IsEnabled());
    EXPECT_EQ(m_window->m_port->notifyOnReceive, 1);
}

TEST_F(MainWindowTest, PortSettingKeepsItsLowEightBits)
{
    // 257 is 256 + 1; its low eight bits are 1, so COM1 is opened.
    writeSettings("[Communication]\nCOMPort=257\n");
    start();
    EXPECT_EQ(m_window->m_portNumber, 1);
    EXPECT_TRUE(m_window->m_port->isOpen());
}

// The box says why on a line of its own, in the words of "varnocfg-cli ports".
TEST_F(MainWindowTest, PortThatCannotBeOpenedShowsTheErrorBoxThenTheStatus)
{
    struct Case
    {
        const char* settings;
        int port;
        wxString why;
    };
    // COM0 never opens; COM2 leads to an unplugged adapter; another program holds COM3.
    PtyPeer held(3);
    // The window looks in the fixture's program folder, so the second pseudo-terminal needs a link
    // there.
    symlink(held.slave().fn_str(), portLink(3).fn_str());
    const Holder holder(portLink(3));
    ASSERT_TRUE(holder.ok());
    // linkNowhere(2) makes its link while this list is being built, so it is in place before the
    // first round.
    for (const Case& c : {Case{"[Communication]\nCOMPort=0\n", 0, ""},
                          Case{"[Communication]\nCOMPort=2\n", 2, portLink(2) + ": " + linkNowhere(2)},
                          Case{"[Communication]\nCOMPort=3\n", 3, portLink(3) + ": " + holder.reason()}}) {
        writeSettings(c.settings);
        // The port is left closed here because opening it raises the error box, which has to
        // happen inside wxTEST_DIALOG.
        start(false);
        wxTEST_DIALOG(m_window->initCommPort(), openFailureBox(c.port, c.why));
        EXPECT_FALSE(m_window->m_port->isOpen());
        EXPECT_EQ(status(0), "Error opening serial port!");
        EXPECT_EQ(status(1), wxString::Format("COM%d", c.port));
        EXPECT_FALSE(m_window->m_btnRead->IsEnabled());
        // Destroy only schedules the deletion; pumping events carries it out, so each round starts
        // with no window left from the last.
        m_window->Destroy();
        processPendingEvents();
    }
    // The last window is already deleted, and TearDown would otherwise use the stale pointer.
    m_window = nullptr;
}

TEST_F(MainWindowTest, UnpluggedAdapterIsReportedOnTheNextOpening)
{
    start();
    // Leaving the workshop page closes the port, so the adapter vanishes while nothing has it open
    // and the loss shows only on the way back.
    turnToPage(1);
    // The adapter goes: its device node disappears and ports/com1 points nowhere.
    const wxString gone = m_peer.slave();
    m_peer.hangUp();
    wxTEST_DIALOG(turnToPage(0), openFailureBox(1, portLink(1) + ": no such device: the link points to " + gone +
                                                       ", which does not exist"));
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

    // Both pages share field 0. The window has to save this text when the page is left and put it
    // back on return, which the last turn checks.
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
    // COM3 is held by another program, COM5 leads to an unplugged adapter; COM4 is another
    // free device.
    symlink(held.slave().fn_str(), portLink(3).fn_str());
    // Held by pointer so that the process can be ended in mid-test, once the dialog has been
    // checked.
    std::unique_ptr<Holder> holder = std::make_unique<Holder>(portLink(3));
    ASSERT_TRUE(holder->ok());
    PtyPeer other(4);
    symlink(other.slave().fn_str(), portLink(4).fn_str());
    const wxString unplugged = linkNowhere(5);

    start();
    // ChangeValue sends no text event. One field that Cancel clears and one that it leaves alone
    // are filled, to tell the two apart.
    m_window->m_editName->ChangeValue("Officina");
    m_window->m_editInternet1->ChangeValue("www.example.com");
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, 1001);
    // The lambda runs while ProcessWindowEvent is still in the menu handler, so the locals it
    // captures by reference are alive. The false makes the answer a Cancel.
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu),
                  AnswerPortDialog(false, [&](wxChoice& choice, std::vector<wxString>& entries) {
                      EXPECT_TRUE(listed(entries, 1)) << "the configured port is closed first";
                      EXPECT_FALSE(listed(entries, 3)) << "a port another program holds";
                      EXPECT_TRUE(listed(entries, 4));
                      EXPECT_FALSE(listed(entries, 5));
                      EXPECT_EQ(choice.GetSelection(), 0) << "the current port is preselected";
                      // Under the list, why the other two are not in it.
                      const wxWindow* note = wxWindow::FindWindowByName("unopenable", choice.GetParent());
                      ASSERT_NE(note, nullptr);
                      EXPECT_TRUE(note->IsShown());
                      // Compared as words: the note wraps to the dialog's width.
                      wxString shown = note->GetLabel();
                      // Also joins the lines of the two ports, so the expected text has a plain
                      // space between the COM3 reason and COM5.
                      shown.Replace("\n", " ");
                      EXPECT_EQ(str(shown), str("These ports cannot be opened now: COM3 (" + portLink(3) + "): " +
                                                holder->reason() + " COM5 (" + portLink(5) + "): " + unplugged));
                  }));
    holder.reset();

    // Cancel: nothing stored, the old port reopened, name and address cleared and disabled.
    EXPECT_EQ(storedPort(m_settingsPath), -1);
    EXPECT_TRUE(m_window->m_port->isOpen());
    EXPECT_EQ(status(1), "COM1");
    // The range covers the name, 1005, and the five address lines up to 1010; the internet lines,
    // 1011 and 1012, lie outside it and keep their text.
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
    // The choice must reach the settings file as well as the window, or it would be lost at the
    // next start.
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
    // The padding alone is 1 MiB, so the header lines push the file past that size. The stored
    // COM2 has no link here; start() is expected to open COM1 without a box.
    const std::string oversized = "[Communication]\nCOMPort=2\n" + std::string(1024 * 1024, ';') + "\n";
    writeSettings(oversized.c_str());
    // Silences the library's log for the rest of the test, so that a complaint about the file
    // cannot appear as a further box.
    wxLogNull quiet;
    start();
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, 1001);
    // Two dialogs are expected in this order: the port dialog, then the warning raised after the
    // choice failed to be stored.
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu),
                  AnswerPortDialog(true, chooseCom3),
                  ExpectMessageBox("COM3 is used until the program ends, but the choice cannot be kept: the "
                                   "settings file " + m_settingsPath + " cannot be written.",
                                   "Setup communication port", wxICON_WARNING | wxOK | wxCENTRE));
    EXPECT_EQ(m_window->m_portNumber, 3) << "used until the program ends";
    wxString text;
    wxFFile(m_settingsPath).ReadAll(&text);
    // The whole content is compared, so a truncated or partly rewritten file fails as well.
    EXPECT_EQ(std::string(text.utf8_str()), oversized) << "the file stays as it was";
}

TEST_F(MainWindowTest, PortDialogOkWithNothingSelectedChangesNothing)
{
    writeSettings("[Communication]\nCOMPort=9\n");
    const wxString why = portLink(9) + ": " + linkNowhere(9);
    start(false);
    wxTEST_DIALOG(m_window->initCommPort(), openFailureBox(9, why));
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, 1001);
    // With nothing selected, OK leaves COM9 in force and the window tries to open it again, so the
    // same error box follows the dialog.
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu),
                  AnswerPortDialog(true, [](wxChoice& choice, std::vector<wxString>&) {
                      EXPECT_EQ(choice.GetSelection(), wxNOT_FOUND) << "COM9 is not listed";
                  }),
                  openFailureBox(9, why));
    EXPECT_EQ(storedPort(m_settingsPath), 9);
    EXPECT_EQ(m_window->m_portNumber, 9);
}
