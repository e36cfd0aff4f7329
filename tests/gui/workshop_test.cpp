#include "tests/card/cardpeer.h"
#include "tests/gui/mainwindowfixture.h"
#include "tests/gui/portdialoganswer.h"
#include "tests/support/realinput.h"

#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <functional>
#include <map>
#include <thread>
#include <stdlib.h>

namespace {

const char* const kReadFailure =
    "Error connecting to the electronic card!\nCheck that the card is powered on and connected to the serial cable.";
const char* const kWriteFailure =
    "Error sending data to the electronic card!\nCheck that the card is powered on and connected to the serial cable.";

// Gathers the enabled state of four buttons in one value, so that a single comparison covers them
// and a failure prints them together through the operator below.
struct Buttons
{
    bool read, restore, save, write;
    bool operator==(const Buttons& o) const
    {
        return read == o.read && restore == o.restore && save == o.save && write == o.write;
    }
};

std::ostream& operator<<(std::ostream& out, const Buttons& b)
{
    return out << "read " << b.read << ", restore " << b.restore << ", save " << b.save << ", write " << b.write;
}

class WorkshopTest : public MainWindowTest
{
protected:
    void click(wxButton* button)
    {
        // Runs the button's handler before returning, so the whole read or write is over when
        // click() comes back. A box shown on the way therefore has to be expected around this
        // call.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    Buttons buttons() const
    {
        return {m_window->m_btnRead->IsEnabled(), m_window->m_btnRestore->IsEnabled(),
                m_window->m_btnSave->IsEnabled(), m_window->m_btnWrite->IsEnabled()};
    }

    // The middle of a notebook tab on the screen, found by asking the notebook which tab
    // lies under each point of its top strip.
    wxPoint tabCentre(int page) const
    {
        wxNotebook* book = m_window->m_notebook;
        wxRect tab;
        // Only the top 60 pixels are scanned, at every second point, and each hit widens the
        // rectangle. Without a hit it stays empty and the result is the notebook's top left
        // corner.
        for (int y = 0; y < 60; y += 2)
            for (int x = 0; x < book->GetSize().x; x += 2)
                if (book->HitTest(wxPoint(x, y)) == page)
                    tab.Union(wxRect(x, y, 1, 1));
        return book->ClientToScreen(wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2));
    }

    wxTextCtrl* field(int index) const
    {
        // Relies on the consecutive ids: index 0 is the name, 1 to 5 are the address lines, 6 and
        // 7 the internet lines.
        return dynamic_cast<wxTextCtrl*>(m_window->FindWindow(ID_EDIT_NAME + index));
    }

    std::vector<std::string> fields() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < 8; ++i)
            texts.push_back(str(field(i)->GetValue()));
        return texts;
    }

    void fillFields(const char* prefix)
    {
        // ChangeValue() raises no text event, so a fill leaves the Write button alone. With the
        // prefix "old", field 3 becomes "old 3".
        for (int i = 0; i < 8; ++i)
            field(i)->ChangeValue(wxString::Format("%s %d", prefix, i));
    }

    // Nothing left disabled or flagged once an operation has ended.
    void expectIdle() const
    {
        EXPECT_FALSE(m_window->m_busy);
        EXPECT_TRUE(m_window->m_menubar->IsEnabledTop(0));
        EXPECT_TRUE(m_window->m_menubar->IsEnabledTop(1));
    }

    // Declared before the peer, which works on this very object through a reference; the reverse
    // order of destruction keeps the card alive for as long as the peer.
    ScriptedCard card;
    CardPeer peerCard{m_peer, std::ref(card)};
};

// What the card holds at the start, in field order; a successful read must show exactly this.
const std::vector<std::string> kCardFields{"Officina Rossi", "Via Roma 1",    "20100 Milano", "Italia",
                                           "Tel 02 123456",  "Fax 02 654321", "www.rossi.it", "info@rossi.it"};

}  // namespace

TEST_F(WorkshopTest, ReadShowsTheCardWithoutCountingAsAnEdit)
{
    start();
    click(m_window->m_btnRead);
    EXPECT_EQ(str(m_window->m_txtModel->GetLabel()), "HT-900");
    EXPECT_EQ(str(m_window->m_txtSerial->GetLabel()), "A1234567");
    EXPECT_EQ(fields(), kCardFields);
    EXPECT_EQ(status(0), "Data successfully read");
    // Write stays disabled although eight fields were just filled, because data from the card is
    // not an edit.
    EXPECT_EQ(buttons(), (Buttons{true, true, true, false}));
    EXPECT_EQ(m_window->m_port->notifyOnReceive, 1);
    expectIdle();

    // SetValue() raises a text event as typing does, so this one counts as an edit.
    field(3)->SetValue("typed");
    EXPECT_TRUE(m_window->m_btnWrite->IsEnabled());
}

TEST_F(WorkshopTest, ClicksMadeDuringAReadAreDroppedNotCarriedOutAfterIt)
{
    start();
    RealInput input;
    ASSERT_TRUE(input.ok());
    // Both screen positions are worked out beforehand, so that the clicks follow one another at
    // once and fall into the running read.
    const wxPoint read = screenCentre(m_window->m_btnRead);
    const wxPoint firmwareTab = tabCentre(1);
    // A double click on "Read from board", then the other tab: the first click starts
    // the read; the rest reach the queue while it runs.
    input.click(read);
    input.click(read);
    input.click(firmwareTab);
    runEventLoop(1500);
    // One read takes ten frames, so a second one carried out from the queue would show up as
    // twenty.
    EXPECT_EQ(peerCard.frames().size(), 10u) << "the card is read once";
    EXPECT_EQ(m_window->m_notebook->GetSelection(), 0) << "the refused page change stays refused";
    EXPECT_EQ(fields(), kCardFields);
    expectIdle();

    // Once the read is over, the same clicks work again.
    input.click(firmwareTab);
    runEventLoop(300);
    EXPECT_EQ(m_window->m_notebook->GetSelection(), 1);
}

TEST_F(WorkshopTest, KeysTypedDuringAReadDoNotLandInTheFieldAfterIt)
{
    start();
    RealInput input;
    ASSERT_TRUE(input.ok());
    // A click into a field and a key typed while the read runs.
    const wxPoint country = screenCentre(field(3));
    input.click(screenCentre(m_window->m_btnRead));
    input.click(country);
    input.type('x');
    runEventLoop(1500);
    // If the queued key had landed, the field would end in x and the text event would have enabled
    // Write.
    EXPECT_EQ(str(field(3)->GetValue()), kCardFields[3]);
    EXPECT_FALSE(m_window->m_btnWrite->IsEnabled());

    // Once the read is over, typing works again.
    input.click(country);
    input.type('x');
    runEventLoop(300);
    // The click lands in the middle of the field, behind the short text, so the caret stands at
    // its end and the x is appended.
    EXPECT_EQ(str(field(3)->GetValue()), kCardFields[3] + "x");
    EXPECT_TRUE(m_window->m_btnWrite->IsEnabled());
}

// GTK turns a menu shortcut into the item's command by itself, even while the menu holding
// it is disabled: pressed during the read, each came out once the read had ended.
TEST_F(WorkshopTest, MenuShortcutsPressedDuringAReadAreDroppedNotCarriedOutAfterIt)
{
    const struct
    {
        const char* key;
        const char* modifier;
        int item;
    } shortcuts[] = {{"l", "Control_L", ID_MENU_LANGUAGE}, {"F1", nullptr, ID_MENU_ABOUT}, {"F4", "Alt_L", ID_MENU_EXIT}};
    peerCard.withScript([&] { card.silent = true; });
    start();
    std::map<int, int> carriedOut;
    // Bound last, so it is asked first: the menus' own handlers never run.
    for (const auto& shortcut : shortcuts)
        m_window->Bind(wxEVT_MENU, [&carriedOut](wxCommandEvent& event) { ++carriedOut[event.GetId()]; },
                       shortcut.item);
    RealInput input;
    ASSERT_TRUE(input.ok());
    input.click(screenCentre(m_window->m_btnRead));
    for (const auto& shortcut : shortcuts)
        input.press(shortcut.key, shortcut.modifier);
    wxTEST_DIALOG(runEventLoop(2000),
                  ExpectMessageBox(kReadFailure, "Communication error", wxOK | wxCENTRE | wxICON_ERROR));
    EXPECT_TRUE(carriedOut.empty());
    expectIdle();

    // Once the read is over, the same keys work again.
    for (const auto& shortcut : shortcuts)
        input.press(shortcut.key, shortcut.modifier);
    runEventLoop(300);
    for (const auto& shortcut : shortcuts)
        EXPECT_EQ(carriedOut[shortcut.item], 1) << shortcut.key;
}

// The buttons and menus are disabled before the first request goes out; the screen must
// show it while the card is waited for, not only once the read is over.
TEST_F(WorkshopTest, TheButtonsAndMenusAreDrawnDisabledWhileTheCardIsWaitedFor)
{
    peerCard.withScript([&] { card.silent = true; });
    start();
    const wxRect buttons = m_window->m_btnRead->GetScreenRect()
                               .Union(m_window->m_btnSave->GetScreenRect())
                               .Union(m_window->m_btnWrite->GetScreenRect());
    const wxRect menus = m_window->m_menubar->GetScreenRect();
    RealInput input;
    ASSERT_TRUE(input.ok());
    input.click(screenCentre(m_window->m_btnRead));
    std::vector<uint32_t> buttonsDuring, menusDuring;
    std::thread camera([&] {
        wxMilliSleep(800);
        buttonsDuring = screenPixels(buttons);
        menusDuring = screenPixels(menus);
    });
    wxTEST_DIALOG(runEventLoop(2000),
                  ExpectMessageBox(kReadFailure, "Communication error", wxOK | wxCENTRE | wxICON_ERROR));
    camera.join();

    // The same controls disabled as the read disables them, drawn at leisure.
    for (wxButton* button : {m_window->m_btnRead, m_window->m_btnWrite, m_window->m_btnRestore, m_window->m_btnSave})
        button->Enable(false);
    m_window->m_menubar->EnableTop(0, false);
    m_window->m_menubar->EnableTop(1, false);
    runEventLoop(300);
    EXPECT_TRUE(buttonsDuring == screenPixels(buttons)) << "the buttons";
    EXPECT_TRUE(menusDuring == screenPixels(menus)) << "the menus";
}

TEST_F(WorkshopTest, TheKeyboardStaysOnTheReadButtonThroughTheRead)
{
    start();
    RealInput input;
    ASSERT_TRUE(input.ok());
    input.click(screenCentre(m_window->m_btnRead));
    runEventLoop(1500);
    // Makes sure that a read really took place, since the focus check below would prove nothing
    // without one.
    ASSERT_EQ(fields(), kCardFields);
    EXPECT_EQ(wxWindow::FindFocus(), m_window->m_btnRead);
}

TEST_F(WorkshopTest, ReadFailureKeepsWhatCameBeforeIt)
{
    const struct
    {
        // The request from which the card stops answering. With MDL nothing arrives at all; with
        // OF3 the model and the fields OF0 to OF2 have come through, hence three fields read.
        const char* silentFrom;
        bool saveBefore;
        const char* model;
        size_t fieldsRead;
    } cases[] = {{"MDL", false, "", 0}, {"OF3", true, "HT-900", 3}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silentFrom);
        peerCard.withScript([&] {
            card.silent = false;
            card.silentFrom = c.silentFrom;
        });
        // Puts back a known state, since the cases share one window and the earlier one leaves its
        // traces.
        m_window->m_txtModel->SetLabel("");
        fillFields("old");
        // Save is tried both ways round, to show that a failed read leaves it as it was.
        m_window->m_btnSave->Enable(c.saveBefore);
        wxTEST_DIALOG(click(m_window->m_btnRead),
                      ExpectMessageBox(kReadFailure, "Communication error", wxOK | wxCENTRE | wxICON_ERROR));
        EXPECT_EQ(status(0), "Error connecting to the electronic card!");
        EXPECT_EQ(str(m_window->m_txtModel->GetLabel()), c.model);
        const std::vector<std::string> shown = fields();
        // For OF3, field 2 shows the card's "20100 Milano" while field 3 still holds "old 3".
        for (size_t i = 0; i < 8; ++i)
            EXPECT_EQ(shown[i], i < c.fieldsRead ? kCardFields[i] : "old " + std::to_string(i)) << i;
        EXPECT_EQ(buttons(), (Buttons{true, true, c.saveBefore, false}));
        // After a failed read the notification stays off, whereas a successful one sets it back to
        // 1.
        EXPECT_EQ(m_window->m_port->notifyOnReceive, 0);
        expectIdle();
    }
}

// The adapter pulled out and plugged back in: the port still holds the device that went,
// and every read failed as if the card were off until the page was changed.
TEST_F(WorkshopTest, TheReadAfterAnAdapterHungUpOpensThePortAfresh)
{
    start();
    RealInput input;
    ASSERT_TRUE(input.ok());
    const wxPoint read = screenCentre(m_window->m_btnRead);
    const wxString gone = m_peer.slave();
    m_peer.hangUp();
    for (int waited = 0; waited < 2000 && !m_window->m_port->hungUp(); waited += 10)
        wxMilliSleep(10);
    ASSERT_TRUE(m_window->m_port->hungUp()) << "the watcher saw the hang-up";

    // Still unplugged: the reopening says so, as every opening does.
    input.click(read);
    wxTEST_DIALOG(runEventLoop(500), openFailureBox(1, portLink(1) + ": no such device: the link points to " + gone +
                                                          ", which does not exist"));
    EXPECT_EQ(status(0), "Error opening serial port!");
    EXPECT_FALSE(m_window->m_btnRead->IsEnabled());

    // Plugged back in: the port dialog's reopening or a click on Read after a later hang-up
    // reach the new device.
    m_peer.plugBackIn();
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, ID_MENU_COMMPORT);
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu), AnswerPortDialog(false, [](wxChoice&, std::vector<wxString>&) {}));
    ASSERT_TRUE(m_window->m_port->isOpen());
    m_peer.plugBackIn();
    for (int waited = 0; waited < 2000 && !m_window->m_port->hungUp(); waited += 10)
        wxMilliSleep(10);
    input.click(read);
    runEventLoop(500);
    EXPECT_EQ(fields()[7], kCardFields[7]);
    EXPECT_EQ(status(0), "Data successfully read");
    EXPECT_FALSE(m_window->m_port->hungUp());
}

TEST_F(WorkshopTest, ReadWithThePortClosed)
{
    start();
    m_window->m_port->closePort();
    fillFields("old");
    wxTEST_DIALOG(click(m_window->m_btnRead),
                  ExpectMessageBox("Error connecting to the electronic card!\nCommunication port not available.",
                                   "Communication error", wxOK | wxCENTRE | wxICON_ERROR));
    EXPECT_EQ(status(0), "Communication port not available!");
    EXPECT_EQ(fields()[0], "old 0");
    // The closed port is noticed before anything is sent, so the card has seen no frame.
    EXPECT_TRUE(peerCard.frames().empty());
}

TEST_F(WorkshopTest, WriteSendsAllEightFieldsInCardOrder)
{
    start();
    fillFields("new");
    // The card refuses this field twice, and the write must still succeed, which shows that a
    // refused field is sent again.
    peerCard.withScript([&] { card.naks["OF2"] = 2; });
    m_window->m_btnWrite->Enable(true);
    wxTEST_DIALOG(click(m_window->m_btnWrite),
                  ExpectMessageBox("Configuration data successfully sent.", "Uploading data to VARNO card",
                                   wxOK | wxCENTRE | wxICON_INFORMATION));
    peerCard.withScript([&] {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(card.fields["OF" + std::to_string(i)], "new " + std::to_string(i));
    });
    EXPECT_FALSE(m_window->m_btnWrite->IsEnabled());
    EXPECT_EQ(m_window->m_port->notifyOnReceive, 1);
    expectIdle();
}

// Characters the card cannot hold would reach it as '?': the box names them field by field
// and nothing is sent. An accent typed apart is the card's one character.
TEST_F(WorkshopTest, WriteRefusesCharactersTheCardCannotHold)
{
    start();
    fillFields("new");
    // Field 0 holds three characters outside ASCII. The box below lists the first and the last of
    // them, so the middle one is acceptable to the card and must not be named.
    field(0)->ChangeValue(wxString::FromUTF8("\xC5\x81\xC3\xB3" "d\xC5\xBA"));
    field(2)->ChangeValue(wxString::FromUTF8("Caffe\xCC\x80"));
    field(7)->ChangeValue(wxString::FromUTF8("ok \xF0\x9F\x98\x80"));
    m_window->m_btnWrite->Enable(true);
    wxTEST_DIALOG(click(m_window->m_btnWrite),
                  ExpectMessageBox(wxString::FromUTF8("The card cannot hold these characters; nothing was sent to it. "
                                                      "Replace them and write again.\n"
                                                      "\nName: \xC5\x81  \xC5\xBA"
                                                      "\nInternet address line 2: \xF0\x9F\x98\x80"),
                                   "Characters the card cannot hold", wxOK | wxCENTRE | wxICON_WARNING));
    // Fields 1 to 6 could have been sent; the empty list shows that all the fields are checked
    // before the first frame goes out.
    EXPECT_TRUE(peerCard.frames().empty());
    EXPECT_TRUE(m_window->m_btnWrite->IsEnabled()) << "the technician corrects and writes again";
    expectIdle();

    // Only the two fields named in the box are corrected. Field 2 keeps its separate accent and
    // must now pass.
    field(0)->ChangeValue("Rossi");
    field(7)->ChangeValue("ok");
    wxTEST_DIALOG(click(m_window->m_btnWrite),
                  ExpectMessageBox("Configuration data successfully sent.", "Uploading data to VARNO card",
                                   wxOK | wxCENTRE | wxICON_INFORMATION));
    // The letter and its separate accent arrive as the single byte E8.
    peerCard.withScript([&] { EXPECT_EQ(card.fields["OF2"], "Caff\xE8"); });
}

// The card holds a mix after a write that stopped: the box says which fields it took.
TEST_F(WorkshopTest, WriteFailureLeavesTheEarlierFieldsWrittenAndSaysWhich)
{
    const struct
    {
        const char* silentFrom;
        size_t written;
        const char* note;
    } cases[] = {
        {"OF5", 5,
         "The card acknowledged Name, Address line 1, Address line 2, Address line 3, Address line 4, then stopped "
         "at Address line 5: it holds these new values and its old ones in the other fields."},
        {"OF0", 0,
         "The card acknowledged none of the fields: it stopped at Name, the first one sent, and holds its old "
         "values."},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silentFrom);
        peerCard.withScript([&] {
            card = ScriptedCard();
            card.silentFrom = c.silentFrom;
        });
        const size_t framesBefore = peerCard.frames().size();
        fillFields("new");
        const wxString statusBefore = status(0);
        wxTEST_DIALOG(click(m_window->m_btnWrite),
                      ExpectMessageBox(wxString(kWriteFailure) + "\n" + c.note, "Communication error",
                                       wxOK | wxCENTRE | wxICON_ERROR));
        peerCard.withScript([&] {
            for (size_t i = 0; i < 8; ++i)
                EXPECT_EQ(card.fields["OF" + std::to_string(i)],
                          i < c.written ? "new " + std::to_string(i) : kCardFields[i]) << i;
        });
        EXPECT_EQ(peerCard.frames().size() - framesBefore, c.written + 3U);
        EXPECT_TRUE(m_window->m_btnWrite->IsEnabled());
        EXPECT_EQ(status(0), statusBefore);
        expectIdle();
    }
}

// The port dialog empties and locks the name and the address lines. What the technician
// types afterwards into an internet line must not write those emptied lines over the
// card's, nor save them over the template.
TEST_F(WorkshopTest, AfterThePortDialogOnlyTheUnlockedFieldsAreWrittenAndNothingIsSaved)
{
    writeSettings("[Workshop]\nName=Template name\nAddress1=Template street\n");
    start();
    click(m_window->m_btnRead);
    ASSERT_TRUE(m_window->m_btnSave->IsEnabled()) << "a read offers to save";
    wxCommandEvent menu(wxEVT_COMMAND_MENU_SELECTED, ID_MENU_COMMPORT);
    wxTEST_DIALOG(m_window->ProcessWindowEvent(menu),
                  AnswerPortDialog(false, [](wxChoice&, std::vector<wxString>&) {}));
    EXPECT_FALSE(m_window->m_btnSave->IsEnabled()) << "the emptied lines are no template";
    const size_t framesBefore = peerCard.frames().size();

    RealInput input;
    ASSERT_TRUE(input.ok());
    input.click(screenCentre(field(6)));
    input.press("End");
    input.type('x');
    runEventLoop(300);
    EXPECT_EQ(str(field(6)->GetValue()), kCardFields[6] + "x");
    EXPECT_TRUE(m_window->m_btnWrite->IsEnabled());
    EXPECT_FALSE(m_window->m_btnSave->IsEnabled());

    input.click(screenCentre(m_window->m_btnWrite));
    wxTEST_DIALOG(runEventLoop(1000),
                  ExpectMessageBox("Configuration data successfully sent.\n"
                                   "Sent: Internet address line 1, Internet address line 2.\n"
                                   "The name and the address lines were not sent: they are locked since the port "
                                   "was chosen. \"Restore from template\" fills and unlocks them.",
                                   "Uploading data to VARNO card", wxOK | wxCENTRE | wxICON_INFORMATION));
    const std::vector<std::string> frames = peerCard.frames();
    ASSERT_EQ(frames.size() - framesBefore, 2U);
    EXPECT_EQ(frames[framesBefore], "OF6W" + kCardFields[6] + "x");
    peerCard.withScript([&] {
        EXPECT_EQ(card.fields["OF0"], kCardFields[0]);
        EXPECT_EQ(card.fields["OF5"], kCardFields[5]);
    });
    {
        wxFileConfig stored(wxEmptyString, wxEmptyString, m_settingsPath);
        EXPECT_EQ(stored.Read("/Workshop/Name", "missing"), "Template name");
    }

    // Restored, the six lines are the template's: typing offers to save and writes all eight.
    click(m_window->m_btnRestore);
    input.click(screenCentre(field(1)));
    input.press("End");
    input.type('y');
    runEventLoop(300);
    EXPECT_TRUE(m_window->m_btnSave->IsEnabled());
    wxTEST_DIALOG(click(m_window->m_btnWrite),
                  ExpectMessageBox("Configuration data successfully sent.", "Uploading data to VARNO card",
                                   wxOK | wxCENTRE | wxICON_INFORMATION));
    peerCard.withScript([&] {
        EXPECT_EQ(card.fields["OF0"], "Template name");
        EXPECT_EQ(card.fields["OF1"], "Template streety");
    });
}

TEST_F(WorkshopTest, EditingWithThePortClosedDoesNotOfferToSave)
{
    start();
    m_window->m_port->closePort();
    // The edit raises a text event, which enables Write even now, while Save also depends on the
    // open port.
    field(0)->SetValue("typed");
    EXPECT_TRUE(m_window->m_btnWrite->IsEnabled());
    EXPECT_FALSE(m_window->m_btnSave->IsEnabled());
}

TEST_F(WorkshopTest, TemplateKeepsNameAndAddressLinesOnly)
{
    start();
    fillFields("kept");
    // A silent fill does not enable Save, so it is enabled here to match the state in which a user
    // would press it.
    m_window->m_btnSave->Enable(true);
    click(m_window->m_btnSave);
    EXPECT_EQ(status(0), "Data saved to template");
    EXPECT_FALSE(m_window->m_btnSave->IsEnabled());
    {
        // Reads the file from disk in a scope of its own, so this object is gone before the window
        // restores from the same file.
        wxFileConfig stored(wxEmptyString, wxEmptyString, m_settingsPath);
        EXPECT_EQ(stored.Read("/Workshop/Address5", "missing"), "kept 5");
        EXPECT_FALSE(stored.HasEntry("/Workshop/Address6"));
    }

    // Closed port: a restore that raised text events would enable "Write to board".
    m_window->m_port->closePort();
    fillFields("changed");
    click(m_window->m_btnRestore);
    // The restore replaces the first six fields and leaves the two internet lines at their changed
    // text.
    EXPECT_EQ(fields(), (std::vector<std::string>{"kept 0", "kept 1", "kept 2", "kept 3", "kept 4", "kept 5",
                                                  "changed 6", "changed 7"}));
    EXPECT_EQ(status(0), "Data restored from template");
    EXPECT_EQ(buttons().write, false);
    EXPECT_EQ(buttons().save, false);
}

TEST_F(WorkshopTest, RestoreFillsFromWhateverTheFileHolds)
{
    // wxFileConfig expands environment variables in the values it reads, so the entry below comes
    // out as "20100 Milano".
    setenv("VARNOCFG_TEST_CITY", "Milano", 1);
    start();
    // Written after the window was built, so the restore must read the file at the time of the
    // click. Entries left out of it, such as the name, come back empty.
    writeSettings("[Workshop]\nAddress2=20100 $VARNOCFG_TEST_CITY\nAddress5=a line of thirty characters..\n");
    fillFields("old");
    for (int i = 0; i < 6; ++i)
        field(i)->Enable(false);
    click(m_window->m_btnRestore);
    const std::vector<std::string> shown = fields();
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[2], "20100 Milano");
    EXPECT_EQ(shown[5], "a line of thirty characters..") << "the limit is for typing only";
    // Once an edit brings the line within 24 characters, typing stops at 24 again.
    field(5)->SetFocus();
    // The five letters of "short" leave room for 19 more, so of the 26 typed the last seven are
    // refused. Only the length is tested, which does not depend on where the caret stands.
    field(5)->SetValue("short");
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        field(5)->WriteText(wxString(c));
    EXPECT_EQ(field(5)->GetValue().length(), 24u);
    EXPECT_EQ(shown[6], "old 6");
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(field(i)->IsEnabled()) << i;
    EXPECT_TRUE(m_window->m_btnWrite->IsEnabled());
    unsetenv("VARNOCFG_TEST_CITY");
}

// An oversized settings file is never written: root may write any file, but not this one.
TEST_F(WorkshopTest, TemplateIntoASettingsFileThatCannotBeWrittenSaysSo)
{
    const std::string oversized = "[Workshop]\nName=kept\n" + std::string(1024 * 1024, ';') + "\n";
    writeSettings(oversized.c_str());
    wxLogNull quiet;
    start();
    fillFields("lost");
    m_window->m_btnSave->Enable(true);
    RealInput input;
    ASSERT_TRUE(input.ok());
    input.click(screenCentre(m_window->m_btnSave));
    wxTEST_DIALOG(runEventLoop(300),
                  ExpectMessageBox("The template cannot be saved: the settings file " + m_settingsPath +
                                       " cannot be written.",
                                   "Save as template", wxICON_WARNING | wxOK | wxCENTRE));
    EXPECT_EQ(status(0), "Template not saved: the settings file cannot be written");
    EXPECT_TRUE(m_window->m_btnSave->IsEnabled()) << "offered for another try";
    wxString text;
    wxFFile(m_settingsPath).ReadAll(&text);
    EXPECT_EQ(std::string(text.utf8_str()), oversized);
}

// GTK cuts a field's text whenever a shorter length limit is set, and raises a text event
// for the cut: a silent fill that set the limit before the value counted as an edit.
TEST_F(WorkshopTest, ASilentFillAfterALongValueIsNoEdit)
{
    const char* const longTemplate = "[Workshop]\nName=a workshop name of thirty chars\n";
    start();
    // With the port closed a text event would enable Write, which makes an unwanted one visible in
    // the checks below.
    m_window->m_port->closePort();
    writeSettings(longTemplate);
    click(m_window->m_btnRestore);
    // The case depends on a value beyond the limit being in the field; with a shorter one nothing
    // would be cut and the test would pass without meaning.
    ASSERT_GT(field(0)->GetValue().length(), 24u);

    writeSettings("[Workshop]\nName=short\n");
    click(m_window->m_btnRestore);
    EXPECT_EQ(str(field(0)->GetValue()), "short");
    EXPECT_FALSE(m_window->m_btnWrite->IsEnabled()) << "restore";

    // The same again with a read as the silent fill: the long name must be back in the field
    // first.
    writeSettings(longTemplate);
    click(m_window->m_btnRestore);
    // The port was closed for the restore and has to be open for the read.
    m_window->initCommPort();
    click(m_window->m_btnRead);
    EXPECT_EQ(fields(), kCardFields);
    EXPECT_FALSE(m_window->m_btnWrite->IsEnabled()) << "read";
}


// With a record file in the settings, each read and write of the window appends its record,
// failures included; the window's own boxes and texts stay as they are. A record that
// cannot be written is said, after the job's own box.
TEST_F(WorkshopTest, TheWindowRecordsEachReadAndWriteWhenTheSettingsNameARecordFile)
{
    writeSettings("[Records]\nFile=records.jsonl\nStation=bench-3\n");
    start();
    click(m_window->m_btnRead);
    fillFields("new");
    m_window->m_btnWrite->Enable(true);
    wxTEST_DIALOG(click(m_window->m_btnWrite),
                  ExpectMessageBox("Configuration data successfully sent.", "Uploading data to VARNO card",
                                   wxOK | wxCENTRE | wxICON_INFORMATION));
    peerCard.withScript([&] { card.silent = true; });
    wxTEST_DIALOG(click(m_window->m_btnRead),
                  ExpectMessageBox(kReadFailure, "Communication error", wxOK | wxCENTRE | wxICON_ERROR));

    wxString text;
    wxFFile(m_peer.folder() + "/records.jsonl").ReadAll(&text);
    const wxArrayString lines = wxSplit(text.BeforeLast('\n'), '\n', '\0');
    ASSERT_EQ(lines.size(), 3u) << text;
    const wxString device = m_window->m_portNames.devicePath(1);
    EXPECT_TRUE(lines[0].Contains("\"station\":\"bench-3\",\"command\":\"read\",\"port\":\"COM1\",\"device\":\""
                                  + device + "\",\"model\":\"HT-900\",\"serial\":\"A1234567\""))
        << lines[0];
    EXPECT_TRUE(lines[0].Contains("\"result\":\"ok\",\"exitCode\":0,\"problem\":\"\"")) << lines[0];
    EXPECT_TRUE(lines[1].Contains("\"command\":\"write\"") && lines[1].Contains("\"result\":\"ok\"")) << lines[1];
    EXPECT_TRUE(lines[2].Contains("\"command\":\"read\"") && lines[2].Contains("\"result\":\"failed\",\"exitCode\":4,"
                                                                               "\"problem\":\"Error connecting to the "
                                                                               "electronic card! Check that"))
        << lines[2];

    writeSettings("[Records]\nFile=.\n");
    peerCard.withScript([&] { card.silent = false; });
    wxTEST_DIALOG(click(m_window->m_btnRead),
                  ExpectMessageBox(wxString::Format("The record of this card could not be written to %s: it is a "
                                                    "folder",
                                                    m_peer.folder() + "/."),
                                   "Record", wxOK | wxCENTRE | wxICON_WARNING));
    EXPECT_EQ(status(0), "Record not written");
}
