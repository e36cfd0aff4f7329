/*
 * Drives a real main window through its widgets, menu commands and events, and checks what it
 * shows, refuses and logs. Each test first calls start(), which builds the window on the fixture's
 * private program folder; start(false) leaves out initCommPort(), so the port is not opened.
 * Commands go straight to ProcessWindowEvent, which runs the handlers before it returns, and
 * wxTEST_DIALOG answers the message boxes they raise. A closed window is only scheduled for
 * deletion, so the tests ask closing() and never look at the pointer.
 */
#include "tests/gui/mainwindowfixture.h"

#include <wx/log.h>
#include <wx/menu.h>
#include <wx/stopwatch.h>

#include <string>


TEST_F(MainWindowTest, StartsWithTheWorkshopPageEmptyAndOnlyRestoreEnabled)
{
    start(false);
    MainWindow& w = *m_window;
    EXPECT_EQ(w.m_notebook->GetSelection(), 0);
    EXPECT_TRUE(w.m_btnRestore->IsEnabled());
    for (wxButton* disabled : {w.m_btnRead, w.m_btnSave, w.m_btnWrite, w.m_btnUpdate})
        EXPECT_FALSE(disabled->IsEnabled()) << str(disabled->GetLabel());
    EXPECT_EQ(w.m_txtModel->GetLabel(), "");
    EXPECT_EQ(w.m_txtSerial->GetLabel(), "");
    EXPECT_EQ(w.m_txtFirmware->GetLabel(), "");
    EXPECT_EQ(w.m_filePicker->GetPath(), "");
    EXPECT_EQ(w.m_gauge->GetValue(), 0);
    EXPECT_EQ(w.m_gauge->GetRange(), 100);
    EXPECT_EQ(w.m_listLog->GetCount(), 0u);
    EXPECT_EQ(w.m_statusBar->GetFieldsCount(), 2);
    // In wxWidgets a negative width is a share of the free space: field 0 takes what the fixed 60
    // pixels of field 1 leave.
    EXPECT_EQ(w.m_statusBar->GetStatusWidth(0), -1);
    EXPECT_EQ(w.m_statusBar->GetStatusWidth(1), 60);
    EXPECT_EQ(w.m_statusBar->GetStatusText(0), "");
    EXPECT_EQ(w.m_statusBar->GetStatusText(1), "");
    // This text waits for the firmware page and appears in field 0 when the notebook turns there;
    // until then field 0 is blank.
    EXPECT_EQ(savedStatusText, "Select firmware to upload...");
    EXPECT_EQ(w.GetTitle(), "VARNO configuration utility");
}

TEST_F(MainWindowTest, WorkshopFieldsCarryConsecutiveIdsBoldTwelvePointAndStopAt24Characters)
{
    start();
    MainWindow& w = *m_window;
    wxTextCtrl* const inOrder[] = {w.m_editName, w.m_editAddress1, w.m_editAddress2, w.m_editAddress3,
                                   w.m_editAddress4, w.m_editAddress5, w.m_editInternet1, w.m_editInternet2};
    // Ids are counted along the array, so its order matters: 1005 is the name, 1006 to 1010 the
    // address lines, 1011 and 1012 the internet lines.
    int id = 1005;
    for (wxTextCtrl* field : inOrder) {
        EXPECT_EQ(field->GetId(), id);
        EXPECT_EQ(w.FindWindow(id), field);
        EXPECT_EQ(field->GetFont().GetPointSize(), 12);
        EXPECT_EQ(field->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
        EXPECT_EQ(field->GetValue(), "");
        field->SetFocus();
        // Written one at a time, as typing would, the characters go in until the limit is reached.
        // X is the 24th of the 30, so Y, Z and the four digits must be lost.
        for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"))
            field->WriteText(wxString(c));
        EXPECT_EQ(field->GetValue(), "ABCDEFGHIJKLMNOPQRSTUVWX") << "id " << id;
        ++id;
    }
    EXPECT_EQ(w.m_txtModel->GetFont().GetPointSize(), 11);
    EXPECT_EQ(w.m_txtSerial->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    // The firmware label keeps the default size, which depends on the desktop's settings, so it is
    // compared with the stock font and not with a number.
    EXPECT_EQ(w.m_txtFirmware->GetFont().GetPointSize(), wxNORMAL_FONT->GetPointSize());
}

TEST_F(MainWindowTest, FixedSizeFrameWithTheLayoutsMinimaAndMaxima)
{
    start();
    MainWindow& w = *m_window;
    // Either bit would let the user resize the frame, so the mask must leave 0.
    EXPECT_EQ(w.GetWindowStyleFlag() & (wxRESIZE_BORDER | wxMAXIMIZE_BOX), 0);
    EXPECT_GE(w.m_panelWorkshop->GetSize().GetWidth(), 480);
    EXPECT_LE(w.m_bmpLogo->GetSize().GetWidth(), 100);
    EXPECT_LE(w.m_bmpLogo->GetSize().GetHeight(), 35);
    EXPECT_TRUE(w.m_bmpLogo->GetBitmap().IsOk());
    EXPECT_GE(w.m_btnUpdate->GetSize().GetWidth(), 150);
    EXPECT_GE(w.m_btnUpdate->GetSize().GetHeight(), 30);
    // A picker made without a text control returns null here; the assertion stops the test before
    // the next line uses the pointer.
    ASSERT_NE(w.m_filePicker->GetTextCtrl(), nullptr);
    EXPECT_FALSE(w.m_filePicker->GetTextCtrl()->IsEditable());
}

TEST_F(MainWindowTest, OpensCentredAtItsFinalSize)
{
    start(false);
    const wxRect screen = wxGetClientDisplayRect();
    const wxRect frame = m_window->GetScreenRect();
    // Integer halving can shift a centre by a pixel: a width of 801 gives 400, not 400.5. Hence
    // the tolerance of 1.
    EXPECT_NEAR(frame.x + frame.width / 2, screen.x + screen.width / 2, 1);
    EXPECT_NEAR(frame.y + frame.height / 2, screen.y + screen.height / 2, 1);
}

TEST_F(MainWindowTest, MenusCarryTheirAcceleratorsAndHelpStrings)
{
    start();
    // One expected menu entry. A key of 0 means that it must have no accelerator, and flags is
    // then not compared.
    struct Item
    {
        int id;
        const char* label;
        int flags;
        int key;
        const char* help;
    };
    const Item items[] = {
        {1000, "Language", wxACCEL_CTRL, 'L', "Change application language"},
        {1001, "Communication port", 0, 0, "Select communication port"},
        {1002, "Exit", wxACCEL_ALT, WXK_F4, "Closes the application"},
        {1003, "About...", wxACCEL_NORMAL, WXK_F1, "Application informations"},
        {1014, "User guide", 0, 0, "Opens the user guide in the web browser"},
    };
    for (const Item& item : items) {
        wxMenuItem* menuItem = m_window->m_menubar->FindItem(item.id);
        ASSERT_NE(menuItem, nullptr) << item.id;
        // GetItemLabelText drops the mnemonic marks and the accelerator part, so only the visible
        // words are compared.
        EXPECT_EQ(menuItem->GetItemLabelText(), item.label);
        EXPECT_EQ(menuItem->GetHelp(), item.help);
        // GetAccel builds a new entry that the caller owns, or returns null when the label has no
        // shortcut. It is deleted at the end of the round; delete accepts null.
        wxAcceleratorEntry* accel = menuItem->GetAccel();
        if (item.key == 0) {
            EXPECT_EQ(accel, nullptr) << item.label;
        } else {
            ASSERT_NE(accel, nullptr) << item.label;
            EXPECT_EQ(accel->GetFlags(), item.flags) << item.label;
            EXPECT_EQ(accel->GetKeyCode(), item.key) << item.label;
        }
        delete accel;
    }
    EXPECT_EQ(m_window->m_menubar->GetMenuLabelText(0), "Setup");
    EXPECT_EQ(m_window->m_menubar->GetMenuLabelText(1), "Help");
    const wxMenu* help = m_window->m_menubar->GetMenu(1);
    ASSERT_EQ(help->GetMenuItemCount(), 2u);
    EXPECT_EQ(help->FindItemByPosition(0)->GetId(), 1003);
    EXPECT_EQ(help->FindItemByPosition(1)->GetId(), 1014);
}

TEST_F(MainWindowTest, WhileBusyCloseAndPageChangeAreRefusedButExitStillCloses)
{
    start();
    // Setting the flag is enough: no transfer runs here, so the refusals below come from m_busy
    // alone.
    m_window->m_busy = true;
    // Close(false) lets the handler veto, and returns false when it did.
    EXPECT_FALSE(m_window->Close(false));
    EXPECT_FALSE(closing());

    // The notebook asks before it turns the page; a refused change keeps the page.
    wxNotebookEvent changing(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING, m_window->m_notebook->GetId(), 1, 0);
    // An event made by hand has no source, so the notebook is filled in as it would be for a real
    // click on a tab.
    changing.SetEventObject(m_window->m_notebook);
    m_window->m_notebook->ProcessWindowEvent(changing);
    EXPECT_FALSE(changing.IsAllowed());

    wxCommandEvent exit(wxEVT_COMMAND_MENU_SELECTED, 1002);
    m_window->ProcessWindowEvent(exit);
    EXPECT_TRUE(closing()) << "Exit is a close that cannot be refused";
}

TEST_F(MainWindowTest, WhenIdleThePageChangesAndTheCloseBoxCloses)
{
    start();
    // The last two arguments are the new page, 1, and the old one, 0.
    wxNotebookEvent changing(wxEVT_COMMAND_NOTEBOOK_PAGE_CHANGING, m_window->m_notebook->GetId(), 1, 0);
    changing.SetEventObject(m_window->m_notebook);
    m_window->m_notebook->ProcessWindowEvent(changing);
    EXPECT_TRUE(changing.IsAllowed());
    // The event above only asked for permission; the page turns here. SetSelection sends its own
    // changing event, so a refusal would leave the selection at 0.
    m_window->m_notebook->SetSelection(1);
    EXPECT_EQ(m_window->m_notebook->GetSelection(), 1);
    EXPECT_TRUE(m_window->Close(false));
    EXPECT_TRUE(closing());
}

TEST_F(MainWindowTest, AboutBoxNamesTheVersionTheLibraryAndTheLicences)
{
    start();
    const wxString expected = wxString("Workshop data configuration and firmware update utility\n"
                                       "for headlight testers based on VARNO cards.\n\n\t      Version 0.1.1 Release"
                                       "\n\n       (Built against ") +
                              wxVERSION_STRING +
                              " - UNICODE)\n\nCopyright (c) 2027 The varnocfg developers\n"
                              "Released under the MIT licence.\nBuilt with wxWidgets, under the wxWindows Library Licence.";
    wxCommandEvent about(wxEVT_COMMAND_MENU_SELECTED, 1003);
    // The macro catches the modal box, so nobody has to press OK, and fails the test if the box is
    // missing or its text differs.
    wxTEST_DIALOG(m_window->ProcessWindowEvent(about),
                  ExpectMessageBox(expected, "About...", wxOK | wxCENTRE | wxICON_NONE));
}

TEST_F(MainWindowTest, UserGuideMissingFromTheProgramFolderIsNamedWhereItBelongs)
{
    start(false);
    const wxString expected = "The user guide is not installed.\nIt belongs in the folder " +
                              m_installation.guideFolder + ".";
    // The test depends on the fixture's folder holding no guide: with one there, the command would
    // not end in this box.
    wxCommandEvent guide(wxEVT_COMMAND_MENU_SELECTED, 1014);
    wxTEST_DIALOG(m_window->ProcessWindowEvent(guide),
                  ExpectMessageBox(expected, "User guide", wxICON_WARNING | wxOK | wxCENTRE));
}

TEST_F(MainWindowTest, ScreenshotsOfBothPages)
{
    start();
    saveScreenshot(m_window, "main-window-workshop");
    m_window->m_notebook->SetSelection(1);
    processPendingEvents();
    // Stops before the picture is taken if the wrong page is in front.
    ASSERT_EQ(m_window->m_notebook->GetCurrentPage()->GetId(), 1013);
    saveScreenshot(m_window, "main-window-firmware");
}

TEST_F(MainWindowTest, UnsolicitedBytesAreLoggedAndDiscarded)
{
    start();
    // The window silences the library's log; the diagnostic line is there at message level.
    struct Messages : wxLog
    {
        wxString text;
        void DoLogRecord(wxLogLevel level, const wxString& line, const wxLogRecordInfo&) override
        {
            // Other levels are left out, so that a debug or error line cannot come before the text
            // that StartsWith looks for.
            if (level == wxLOG_Message)
                text += line + "\n";
        }
    } messages;
    // The target is a local object, so the previous one must be put back before this scope ends,
    // or later log lines would go to a destroyed object.
    wxLog* const previous = wxLog::SetActiveTarget(&messages);
    const wxLogLevel level = wxLog::GetLogLevel();
    wxLog::SetLogLevel(wxLOG_Max);

    m_peer.send({'n', 'o', 'i', 's', 'e'});
    const wxStopWatch clock;
    // The bytes arrive through the event loop, so events are pumped until the line appears. After
    // two seconds the loop gives up and the expectations below report the failure.
    while (!messages.text.Contains("OnCommReceive event (") && clock.Time() < 2000)
        processPendingEvents();
    // One more round lets events still queued behind the log line run before the log is restored.
    processPendingEvents();
    wxLog::SetLogLevel(level);
    wxLog::SetActiveTarget(previous);

    EXPECT_TRUE(messages.text.StartsWith("OnCommReceive event (")) << messages.text;
    EXPECT_FALSE(m_window->m_port->hasData()) << "the bytes were read and dropped";
}

