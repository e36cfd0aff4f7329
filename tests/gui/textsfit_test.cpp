// The main window and the port dialog as the technician sees them: every text has its room.
#include "gui/dlgSetupCOMClass.h"
#include "tests/gui/mainwindowfixture.h"
#include "tests/support/labelfit.h"

#include <vector>

using Cut = std::vector<std::string>;

TEST_F(MainWindowTest, EveryTextHasItsRoomOnBothPagesAndInThePortDialog)
{
    start();
    for (int page : {1, 0}) {
        m_window->m_notebook->SetSelection(page);
        // The widest port name the status field shows.
        m_window->m_statusBar->SetStatusText("COM254", 1);
        processPendingEvents();
        EXPECT_EQ(cutTexts(m_window), Cut{}) << "page " << page;
    }

    // As the menu item does: the configured port is closed, so that the dialog lists it.
    m_window->m_port->closePort();
    dlgSetupCOMClass dialog(m_window, 1, m_installation.portNames());
    dialog.InitDialog();
    dialog.Show();
    processPendingEvents();
    auto* choice = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("choice", &dialog));
    ASSERT_NE(choice, nullptr);
    ASSERT_GE(choice->GetCount(), 1u);
    EXPECT_EQ(cutTexts(&dialog), Cut{});
    const wxSize given = dialog.FromDIP(wxSize(290, 125));
    EXPECT_GE(dialog.GetSize().x, given.x);
    EXPECT_GE(dialog.GetSize().y, given.y);
    // Enter presses OK; the keyboard starts on the list, never on Cancel.
    EXPECT_EQ(dialog.GetDefaultItem(), dialog.FindWindow(wxID_OK));
    EXPECT_EQ(wxWindow::FindFocus(), choice);
    saveScreenshot(&dialog, "port-dialog");
}
