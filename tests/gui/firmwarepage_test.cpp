// The "Firmware update" page of the real window: picking a file and updating a simulated
// card linked as COM3.
#include "card/cardprotocol.h"
#include "tests/firmware/updatefixture.h"
#include "tests/gui/mainwindowfixture.h"
#include "tests/support/realinput.h"

#include <wx/ffile.h>
#include <wx/utils.h>

#include <algorithm>
#include <thread>

namespace {

// Drives the real main window against a simulated card on COM3 and checks what the technician
// sees, what the card holds and what is recorded. start() makes the card, writes the settings and
// builds the window, so it comes before any pick or click. Some tests send the button event
// directly, which runs the whole update before the call returns; others use real mouse and
// keyboard input and must then run the event loop for the update to happen. readFile gives the raw
// bytes of a firmware file, to compare its image with the card's flash.
std::vector<uint8_t> readFile(const wxString& path)
{
    wxFFile in(path, "rb");
    std::vector<uint8_t> bytes(static_cast<size_t>(in.Length()));
    in.Read(bytes.data(), bytes.size());
    return bytes;
}

// A simulated card with faults as varnocfg-sim --fault takes them.
varnosim::Options faultyCard(std::initializer_list<const char*> faults)
{
    varnosim::Options card;
    std::string error;
    for (const char* fault : faults) {
        // The slot is added first because parseFault fills it in place; a text it rejects fails
        // the test and leaves that slot in the list.
        card.faults.emplace_back();
        EXPECT_TRUE(varnosim::parseFault(fault, card.faults.back(), error)) << error;
    }
    return card;
}

// Holds one window and the ports it uses. The folder of the simulated ports is also the program
// folder of the window, so settings and records land there and vanish with the test.
class FirmwarePageTest : public ::testing::Test
{
protected:
    // A card on COM3, the configured port, then the window as start-up builds it, turned
    // to the "Firmware update" page.
    void start(varnosim::Options card = {}, const wxString& moreSettings = {})
    {
        // The card has to be linked before the window opens its port. The pointer stays valid
        // until another card is added on COM3, which replaces this one; a test that calls start()
        // again gets the new card here.
        m_card = &ports.addCard(3, std::move(card));
        const Installation installation = installationIn(ports.folder(), "varnocfg");
        m_settingsPath = installation.settingsPath;
        // The temporary file object closes at the end of the statement, so the settings are on
        // disk before the window is built. moreSettings follows the [Communication] section and
        // may open a section of its own.
        wxFFile(m_settingsPath, "w").Write("[Communication]\nCOMPort=3\n" + moreSettings);
        m_window = new MainWindow(installation);
        m_window->Show();
        processPendingEvents();
        m_window->initCommPort();
        // SetSelection sends the page change events, as a click on the tab would, so the window's
        // own handling of the switch runs.
        m_window->m_notebook->SetSelection(1);
        processPendingEvents();
    }
    void TearDown() override
    {
        // There is no window when a test was skipped before start(), or when it destroyed the
        // window itself and set the pointer to null.
        if (m_window)
            m_window->Destroy();
        // A top-level window is deleted only when events are processed after Destroy, so without
        // this it would outlive the test.
        processPendingEvents();
    }

    // Setting the path from code does not send the event a user's choice does, so the event is
    // made here and sent through the picker to the window.
    void pick(const wxString& path)
    {
        m_window->m_filePicker->SetPath(path);
        wxFileDirPickerEvent picked(wxEVT_COMMAND_FILEPICKER_CHANGED, m_window->m_filePicker,
                                    m_window->m_filePicker->GetId(), path);
        m_window->m_filePicker->ProcessWindowEvent(picked);
    }

    // Calls the button's handler directly, without the mouse. The update runs inside
    // ProcessWindowEvent, so a caller can check the log right after this returns.
    void clickUpdate()
    {
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, m_window->m_btnUpdate->GetId());
        click.SetEventObject(m_window->m_btnUpdate);
        m_window->m_btnUpdate->ProcessWindowEvent(click);
    }

    std::vector<std::string> log() const
    {
        std::vector<std::string> lines;
        for (const wxString& line : m_window->m_listLog->GetStrings())
            lines.push_back(str(line));
        return lines;
    }
    // Field 0 holds the message of the current step, field 1 the port in use.
    std::string status(int field) const { return str(m_window->m_statusBar->GetStatusText(field)); }

    // What an update takes away must be back whatever its outcome: the picker, the button and both
    // menus.
    void expectControlsBack() const
    {
        EXPECT_FALSE(m_window->m_busy);
        EXPECT_TRUE(m_window->m_filePicker->IsEnabled());
        EXPECT_TRUE(m_window->m_btnUpdate->IsEnabled());
        EXPECT_TRUE(m_window->m_menubar->IsEnabledTop(0));
        EXPECT_TRUE(m_window->m_menubar->IsEnabledTop(1));
    }

    TempDir m_dir;
    SimulatedPorts ports;
    wxString m_settingsPath;
    varnosim::Simulator* m_card = nullptr;
    MainWindow* m_window = nullptr;
};

} // namespace

TEST_F(FirmwarePageTest, AGoodFileShowsItsDescriptionAndEnablesTheUpdate)
{
    start();
    const wxString path = writeFile(m_dir, "demo.frw", simFirmwareFile());
    pick(path);
    EXPECT_EQ(log(), (std::vector<std::string>{"Opening file '" + str(path) + "'...", "Reading file...",
                                               "Checking file CRC: OK!", "Checking Header version: OK!",
                                               "Checking file structure: OK!", "File loaded successfully!"}));
    EXPECT_EQ(status(0), "Click on 'Update Firmware' button to start firmware update process");
    EXPECT_EQ(str(m_window->m_txtFirmware->GetLabelText()), "Test image");
    EXPECT_TRUE(m_window->m_btnUpdate->IsEnabled());

}

// A file that fails to load after one that was programmed: nothing of the earlier file (its
// description, its last update's result, the full gauge) stays to mislead.
TEST_F(FirmwarePageTest, AFailedLoadClearsWhatTheEarlierFileShowedAndNamesTheFailure)
{
    std::vector<uint8_t> corrupted = simFirmwareFile();
    // One bit is flipped and the file's CRC left as it was, so loading stops at the first check.
    corrupted[100] ^= 0x40;
    FirmwareFields misshapen;
    // The CRC is checked before the structure, and this file has to fail at the structure, so
    // firmwareFile must give it a CRC that matches.
    misshapen.imageSize = 0x1008;
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* failure;
    } files[] = {{"corrupted.frw", corrupted, "Checking file CRC: file is corrupted!"},
                 {"misshapen.frw", firmwareFile(misshapen), "Checking file structure: error in structure!"}};
    start();
    RealInput input;
    ASSERT_TRUE(input.ok());
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        // Each round first loads and programs a good file, so that there is a description, a
        // result and a full gauge for the bad file to clear.
        pick(writeFile(m_dir, "demo.frw", simFirmwareFile()));
        input.click(screenCentre(m_window->m_btnUpdate));
        // Real input reaches the button only through the event loop, so the update runs in here.
        runEventLoop(2000);
        ASSERT_EQ(status(0), "Device firmware updated successfully!");
        // Without this a gauge that had never moved would pass the check for 0 below.
        ASSERT_EQ(m_window->m_gauge->GetValue(), m_window->m_gauge->GetRange());

        pick(writeFile(m_dir, file.name, file.bytes));
        EXPECT_EQ(log().back(), "Failed loading file!");
        EXPECT_FALSE(m_window->m_btnUpdate->IsEnabled());
        EXPECT_EQ(str(m_window->m_txtFirmware->GetLabelText()), "");
        EXPECT_EQ(status(0), file.failure);
        EXPECT_EQ(m_window->m_gauge->GetValue(), 0);
    }
}

TEST_F(FirmwarePageTest, AFileThatCannotBeOpenedClearsThePickersPath)
{
    const wxString path = "/sys/devices/pci0000:00/0000:00:00.0/rescan";
    // Root may read ordinary files whatever their mode, so the test needs this special path, and
    // it must exist: a missing file would be a different failure. The skip comes before start(),
    // so no window is built for nothing.
    if (geteuid() != 0 || access(path.fn_str(), F_OK) != 0)
        GTEST_SKIP() << "no unreadable file at hand";
    start();
    pick(writeFile(m_dir, "demo.frw", simFirmwareFile()));
    pick(path);
    // The single line shows that the six lines of the good file loaded before were cleared.
    EXPECT_EQ(log(), std::vector<std::string>{"Error opening file for input!"});
    EXPECT_EQ(status(0), "Error opening file for input!");
    EXPECT_EQ(m_window->m_filePicker->GetPath(), "");
    EXPECT_FALSE(m_window->m_btnUpdate->IsEnabled());
    EXPECT_EQ(str(m_window->m_txtFirmware->GetLabelText()), "") << "the earlier file's description";
}

TEST_F(FirmwarePageTest, UpdateFirmwareProgramsTheDemoFileIntoTheCardOnCom3)
{
    // The file the build packs for the demo: 3504 bytes in pages of 256, the last one short.
    start();
    pick(VARNOCFG_DEMO_FIRMWARE);
    ASSERT_TRUE(m_window->m_btnUpdate->IsEnabled()) << "the packed file loads";
    clickUpdate();

    EXPECT_EQ(log(), (std::vector<std::string>{
                         "Scanning COM ports...", "Scanning COM1", "Scanning COM2", "Scanning COM3",
                         "Found compatible boot on COM3!", "Boot version 1.0.2", "Checking device signature: OK!",
                         "Erasing application sector: OK!", "Programming Flash application sector: OK!",
                         "Writing application section CR: OK!", "Checking application section CRC: OK!",
                         "Device firmware updated successfully!"}));
    EXPECT_EQ(status(0), "Device firmware updated successfully!");
    EXPECT_EQ(status(1), "");
    // 3504 = 13 * 256 + 176, so 13 full pages and one of 176 bytes make 14 blocks.
    EXPECT_EQ(m_window->m_gauge->GetRange(), 14) << "the short last page is a block of its own";
    EXPECT_EQ(m_window->m_gauge->GetValue(), 14);
    expectControlsBack();
    // The port is closed while this page is shown; the update has given its own back as well.
    EXPECT_FALSE(m_window->m_port->isOpen());
    saveScreenshot(m_window, "firmware-updated");

    const std::vector<uint8_t> file = readFile(VARNOCFG_DEMO_FIRMWARE);
    // Bytes 2 and 3 hold the offset of the image, low byte first: 34 12 would give 0x1234. The
    // shift binds tighter than the |, so no brackets are needed.
    const size_t imageOffset = file[2] | file[3] << 8;
    // The last four bytes of the file lie behind the image and are left out.
    const std::vector<uint8_t> image(file.begin() + static_cast<long>(imageOffset), file.end() - 4);
    const varnosim::CardState state = m_card->state();
    // Compares only as many bytes as the image has; what the flash holds behind it is not looked
    // at.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), state.flash.begin()));

    // Back on "Workshop data" the port reopens for the card's application, which now names
    // the image it runs.
    m_window->m_notebook->SetSelection(0);
    processPendingEvents();
    // Worked out from the file, not taken from the card, so the comparison below shows that the
    // card identifies itself by the image just written.
    const std::array<uint8_t, 3> crc = varnosim::applicationCrc(image.data(), image.size());
    EXPECT_EQ(getCardId(m_window->m_port.get()),
              wxString::Format("VRNAPP %02X%02X%02X", crc[0], crc[1], crc[2]).ToStdString());

    // The loaded file stays: the update can run again at once.
    m_window->m_notebook->SetSelection(1);
    processPendingEvents();
    // The port was opened again for "Workshop data" in between, so this run also shows that it is
    // given up for a second update.
    clickUpdate();
    EXPECT_EQ(log().back(), "Device firmware updated successfully!");
}

// An erase the bootloader did not confirm and a CRC check it cannot do: the log says both,
// after the lines the window always shows, and no box interrupts the technician.
TEST_F(FirmwarePageTest, AnUpdateTheCardDidNotCheckSaysSoInTheLog)
{
    // The setting names the file without a folder; it is read back below from the program folder.
    start(faultyCard({"reply=E:3F", "reply=x:3F"}), "[Records]\nFile=records.csv\n");
    pick(writeFile(m_dir, "demo.frw", simFirmwareFile()));
    clickUpdate();
    const std::vector<std::string> lines = log();
    // The next check steps back seven lines from the end, which a shorter log does not allow.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()),
              (std::vector<std::string>{"Erasing application sector: OK!", "The card did not confirm the erase.",
                                        "Programming Flash application sector: OK!",
                                        "Writing application section CR: OK!", "Checking application section CRC...",
                                        "Device firmware updated successfully!",
                                        "The card did not check the written image: the update is not verified."}));
    EXPECT_EQ(status(0), "Device firmware updated successfully!");
    // A refused erase and a missing CRC check do not make the update fail: the card is still told
    // '0', and only the text marks it as unverified.
    EXPECT_EQ(m_card->state().finishResult, '0');
    expectControlsBack();

    // The record says it too, as the command line's would.
    wxString text;
    wxFFile(ports.folder() + "/records.csv").ReadAll(&text);
    // The '\0' switches off wxSplit's escape character, so a backslash in a record is kept as it
    // is.
    const wxArrayString rows = wxSplit(text, '\n', '\0');
    ASSERT_GE(rows.size(), 2u) << text;
    // The update's record is the second line of the file, hence the guard for two rows above.
    EXPECT_TRUE(rows[1].Contains(",update,COM3,")) << rows[1];
    EXPECT_TRUE(rows[1].Contains(",ok-unverified,0,the card did not confirm the erase and cannot check the image,")) << rows[1];
}

// A failed update ends with one more line: what the card did, as the command line says it.
TEST_F(FirmwarePageTest, AFailedUpdateSaysWhatTheCardDidAndKeepsThePortInTheStatusBar)
{
    varnosim::Options otherDevice;
    otherDevice.signature = {0x1E, 0x95, 0x0F};
    // lastStep is the line after which the details begin, details the text once its broken lines
    // are joined, and status what field 0 shows. For a wrong CRC the last step is the closing
    // "Device firmware update FAILED!", as that line comes after the one of the check.
    const struct
    {
        const char* name;
        varnosim::Options card;
        const char* lastStep;
        const char* details;
        const char* status;
    } cases[] = {
        {"signature", otherDevice, "Checking device signature: FAILED!",
         "Device signature 1E 95 0F, the file expects 1E 97 05; boot version 1.0.2",
         "Found incompatible device 'VRNBOOT' version 1.0.2 on COM3! Aborting..."},
        {"refused block", faultyCard({"reply=A@3:3F"}), "Programming Flash application sector: FAILED!",
         "Block 3 of 16 (flash address 0x00200) was not acknowledged: the card refused it; boot version 1.0.2; "
         "the card is erased: run the update again",
         "Flash application sector programming failed!"},
        {"hang-up", faultyCard({"hangup=A@5"}), "Programming Flash application sector: FAILED!",
         "Block 5 of 16 (flash address 0x00400) was not acknowledged: the line was lost (the card or its adapter "
         "hung up); boot version 1.0.2; the card is erased: run the update again",
         "Flash application sector programming failed!"},
        {"CRC", faultyCard({"reply=x:4E"}), "Device firmware update FAILED!",
         "The card found the application CRC wrong (it answered 'N'); boot version 1.0.2; the card is erased: run "
         "the update again",
         "Flash CRC check failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own card and its own window; the card of the case before is replaced
        // on COM3.
        start(c.card);
        pick(writeFile(m_dir, "demo.frw", simFirmwareFile()));
        RealInput input;
        ASSERT_TRUE(input.ok());
        input.click(screenCentre(m_window->m_btnUpdate));
        runEventLoop(2000);
        // The details follow the last step, broken into lines the list shows whole.
        const std::vector<std::string> lines = log();
        // Searched for, because the number of detail lines behind it depends on where the window
        // breaks them.
        const auto step = std::find(lines.begin(), lines.end(), c.lastStep);
        ASSERT_NE(step, lines.end());
        std::string details;
        for (auto line = step + 1; line != lines.end(); ++line) {
            // Joining with one space gives the original sentence back only if the window breaks at
            // spaces and drops them there, so a word cut in two would fail the comparison.
            details += (details.empty() ? "" : " ") + *line;
            // Both widths are in pixels: the drawn text against the visible inside of the list.
            EXPECT_LE(m_window->m_listLog->GetTextExtent(wxString::FromUTF8(*line)).x,
                      m_window->m_listLog->GetClientSize().x)
                << *line;
        }
        EXPECT_EQ(details, c.details);
        EXPECT_EQ(status(0), c.status);
        // After a failure the port stays in the status bar, whereas a good update empties the
        // field.
        EXPECT_EQ(status(1), "COM3");
        expectControlsBack();
        m_window->Destroy();
        // Keeps TearDown from destroying the same window a second time.
        m_window = nullptr;
        processPendingEvents();
    }
}

TEST_F(FirmwarePageTest, ASecondClickDuringAnUpdateDoesNotRunAnotherUpdate)
{
    varnosim::Options card;
    // The trace has to be asked for before the card starts. It is the card's own record, so it
    // shows a second update even if the window's log were cleared in between.
    card.tracePath = std::string(m_dir.file("wire.trace").fn_str());
    start(card);
    pick(VARNOCFG_DEMO_FIRMWARE);
    RealInput input;
    ASSERT_TRUE(input.ok());
    const wxPoint update = screenCentre(m_window->m_btnUpdate);
    input.click(update);
    // Sent before this test runs the event loop, so the second click is already waiting, or
    // arrives, while the first update is at work.
    input.click(update);
    runEventLoop(3000);
    EXPECT_EQ(log().back(), "Device firmware updated successfully!");
    expectControlsBack();
    EXPECT_EQ(wxWindow::FindFocus(), m_window->m_btnUpdate) << "the keyboard is back on the button";

    wxString trace;
    wxFFile(m_dir.file("wire.trace")).ReadAll(&trace);
    size_t identifications = 0;
    // Each search starts one character behind the last hit. A second update would scan again and
    // identify the card once more, giving 2.
    for (size_t at = trace.find("identification"); at != wxString::npos; at = trace.find("identification", at + 1))
        ++identifications;
    EXPECT_EQ(identifications, 1u) << trace;
}


TEST_F(FirmwarePageTest, AMenuShortcutPressedDuringAnUpdateIsDroppedNotCarriedOutAfterIt)
{
    start();
    pick(VARNOCFG_DEMO_FIRMWARE);
    // Counts the times the shortcut's command arrives. The handler does not call Skip, so the
    // event stops there.
    int languageAsked = 0;
    // Bound last, so it is asked first: the language dialog never opens.
    m_window->Bind(wxEVT_MENU, [&languageAsked](wxCommandEvent&) { ++languageAsked; }, ID_MENU_LANGUAGE);
    RealInput input;
    ASSERT_TRUE(input.ok());
    input.click(screenCentre(m_window->m_btnUpdate));
    // Pressed right behind the click, so it falls into the update.
    input.press("l", "Control_L");
    runEventLoop(3000);
    EXPECT_EQ(log().back(), "Device firmware updated successfully!");
    EXPECT_EQ(languageAsked, 0);

    // The same keys once more, now with the update over. This shows that the 0 above comes from
    // the update and not from a shortcut that does not work in the test.
    input.press("l", "Control_L");
    runEventLoop(300);
    EXPECT_EQ(languageAsked, 1);
}

// The update disables its controls before the scan's first wait and announces the erase
// before the bootloader starts it: the screen must show both while they are waited for.
TEST_F(FirmwarePageTest, EachStepIsDrawnBeforeItsWait)
{
    // A silent COM1 costs the scan its first second; the erase takes 1.5 s.
    ports.addCard(1, faultyCard({"silent"}));
    // With the silent COM1, the scan ends after about 1 s and the erase lasts until about 2.5 s,
    // which leaves a known time to photograph each of them.
    start(faultyCard({"delay=E:1500"}));
    pick(VARNOCFG_DEMO_FIRMWARE);
    processPendingEvents();
    // The rectangles are read here, on the main thread; the camera thread gets plain coordinates
    // and touches no window.
    const wxRect controls = m_window->m_filePicker->GetScreenRect().Union(m_window->m_btnUpdate->GetScreenRect());
    const wxRect logList = m_window->m_listLog->GetScreenRect();
    RealInput input;
    ASSERT_TRUE(input.ok());
    input.click(screenCentre(m_window->m_btnUpdate));
    std::vector<uint32_t> controlsScanning;
    std::vector<std::vector<uint32_t>> logs;
    // The update occupies the main thread, so the pictures have to be taken from another one.
    std::thread camera([&] {
        // Half a second falls inside the first second, while the scan still waits for COM1.
        wxMilliSleep(500);
        controlsScanning = screenPixels(controls);
        // 25 pictures at least 100 ms apart reach from about 0.6 s to 3 s, so several fall into
        // the 1.5 s of the erase.
        for (int shot = 0; shot < 25; ++shot) {
            wxMilliSleep(100);
            logs.push_back(screenPixels(logList));
        }
    });
    runEventLoop(5000);
    // Only after the join may the main thread read the pictures: the vectors are shared without a
    // lock.
    camera.join();
    ASSERT_EQ(log().back(), "Device firmware updated successfully!");

    // The same states, drawn at leisure.
    m_window->m_filePicker->Enable(false);
    // With the picker and the button both disabled by hand, the same rectangle shows what the
    // early picture should have caught.
    m_window->m_btnUpdate->Enable(false);
    runEventLoop(300);
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of pixel values.
    EXPECT_TRUE(controlsScanning == screenPixels(controls)) << "Browse and Update Firmware drawn disabled";
    m_window->m_listLog->Clear();
    // The log as it stands during the erase, so the last line is the announcement ending in dots
    // and not yet the "OK!" that takes its place.
    for (const char* line : {"Scanning COM ports...", "Scanning COM1", "Scanning COM2", "Scanning COM3",
                             "Found compatible boot on COM3!", "Boot version 1.0.2", "Checking device signature: OK!",
                             "Erasing application sector..."})
        m_window->m_listLog->Append(line);
    // Scrolls to the last line, since the pictures can only match if the list shows the same rows.
    m_window->m_listLog->EnsureVisible(static_cast<int>(m_window->m_listLog->GetCount()) - 1);
    runEventLoop(300);
    const std::vector<uint32_t> erasing = screenPixels(logList);
    // One picture equal in every pixel is enough; those taken before or after the erase show other
    // lines.
    EXPECT_TRUE(std::find(logs.begin(), logs.end(), erasing) != logs.end()) << "the erase announced on the screen";
}
