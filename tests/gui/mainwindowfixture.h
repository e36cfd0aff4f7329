#pragma once
// The main window as the program builds it, on a private program folder whose ports/com1
// is a pseudo-terminal held by the test, with the window's members in reach of the test.
#include "gui/frmMain.h"
#include "settings/installation.h"
#include "tests/serial/ptypeer.h"
#include "tests/support/guisupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/filepicker.h>

#include <memory>
#include <string>
#include <unistd.h>

class MainWindow : public frmMain
{
public:
    explicit MainWindow(const Installation& installation) : frmMain(nullptr, nullptr, nullptr, installation) {}
    using frmMain::m_busy;
    using frmMain::m_port;
    using frmMain::m_portNames;
    using frmMain::m_portNumber;
    using frmMainClass::m_bmpLogo;
    using frmMainClass::m_btnRead;
    using frmMainClass::m_btnRestore;
    using frmMainClass::m_btnSave;
    using frmMainClass::m_btnUpdate;
    using frmMainClass::m_btnWrite;
    using frmMainClass::m_editAddress1;
    using frmMainClass::m_editAddress2;
    using frmMainClass::m_editAddress3;
    using frmMainClass::m_editAddress4;
    using frmMainClass::m_editAddress5;
    using frmMainClass::m_editInternet1;
    using frmMainClass::m_editInternet2;
    using frmMainClass::m_editName;
    using frmMainClass::m_filePicker;
    using frmMainClass::m_gauge;
    using frmMainClass::m_listLog;
    using frmMainClass::m_menubar;
    using frmMainClass::m_notebook;
    using frmMainClass::m_panelWorkshop;
    using frmMainClass::m_statusBar;
    using frmMainClass::m_txtFirmware;
    using frmMainClass::m_txtModel;
    using frmMainClass::m_txtSerial;
};

// The box of a port that cannot be opened, with the line below it that says why (none for
// COM0, which has no device).
inline ExpectMessageBox openFailureBox(int port, const wxString& why = wxEmptyString)
{
    return ExpectMessageBox(wxString::Format("Can't open serial port COM%d, select a different port or close the\n"
                                             "application, free the specified port then reopen the application.",
                                             port) +
                                (why.empty() ? wxString() : "\n" + why),
                            "Communication error", wxOK | wxICON_ERROR);
}

inline std::string str(const wxString& s)
{
    return std::string(s.utf8_str());
}

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here skips the test body, but TearDown() still runs, which is why it copes
        // with a null window.
        ASSERT_TRUE(m_peer.ok());
        m_installation = installationIn(m_peer.folder(), "varnocfg");
        m_settingsPath = m_installation.settingsPath;
    }
    void TearDown() override
    {
        // A window that a test has closed already awaits deletion and must not be destroyed a
        // second time.
        if (m_window && !wxTheApp->IsScheduledForDestruction(m_window))
            m_window->Destroy();
        // Lets the scheduled deletion happen now, while the pseudo-terminal and its folder still
        // exist.
        processPendingEvents();
    }

    // The temporary file object closes at the end of the statement, so the text is on disk before
    // the window reads it.
    void writeSettings(const char* text) const { wxFFile(m_settingsPath, "w").Write(text); }

    wxString portLink(int port) const { return wxString::Format("%s/ports/com%d", m_peer.folder(), port); }

    // ports/com<port> pointing nowhere, as a link to an unplugged adapter does; why it then
    // cannot be opened.
    wxString linkNowhere(int port) const
    {
        const wxString target = m_peer.folder() + "/absent";
        // unlink, not wxRemoveFile: with nothing there yet the library would log an error,
        // and before a window has quietened the log it would show it in a box at exit.
        unlink(portLink(port).fn_str());
        symlink(target.fn_str(), portLink(port).fn_str());
        return "no such device: the link points to " + target + ", which does not exist";
    }

    // Builds and shows the window; with openPort, also opens the configured port as
    // start-up does.
    void start(bool openPort = true)
    {
        m_window = new MainWindow(m_installation);
        m_window->Show();
        processPendingEvents();
        if (openPort)
            m_window->initCommPort();
    }

    // True from an accepted close until events next run; after that the window is gone.
    bool closing() const { return wxTheApp->IsScheduledForDestruction(m_window); }
    wxString status(int field) const { return m_window->m_statusBar->GetStatusText(field); }

    void turnToPage(int page)
    {
        // SetSelection() raises the page events, unlike ChangeSelection(), so the window's own
        // handlers open or close the port.
        m_window->m_notebook->SetSelection(static_cast<size_t>(page));
        processPendingEvents();
    }

    PtyPeer m_peer{1};
    Installation m_installation;
    wxString m_settingsPath;
    MainWindow* m_window = nullptr;
};
