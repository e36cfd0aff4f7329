// The user guide's pictures: the window as a technician sees it in each language of the
// guide, on a simulated card linked as COM1. The pictures must show nothing of the machine
// that takes them, so the program folder is the working folder and the port and the firmware
// file are named relative to it (ports/com1, firmware/...), as no technician's folder is a
// test's temporary one.
#include "gui/dlgSetupCOMClass.h"
#include "gui/frmMain.h"
#include "sim/simulator.h"
#include "tests/language/languagefixture.h"
#include "tests/support/guisupport.h"

#include <wx/ffile.h>
#include <wx/filepicker.h>
#include <wx/filefn.h>
#include <wx/listbox.h>

#include <ostream>

namespace {

class MainWindow : public frmMain
{
public:
    MainWindow(LanguageManager* manager, const Installation& installation)
        : frmMain(nullptr, nullptr, manager, installation)
    {
    }
    using frmMain::m_port;
    using frmMainClass::m_btnRead;
    using frmMainClass::m_btnUpdate;
    using frmMainClass::m_filePicker;
    using frmMainClass::m_listLog;
    using frmMainClass::m_notebook;
    using frmMainClass::m_statusBar;
    using frmMainClass::m_txtModel;
};

struct Language
{
    const char* code;
    const char* stored;
    const char* workshop;   // what the card holds, a workshop of that country
};

// Named by its code in the tests' names.
void PrintTo(const Language& language, std::ostream* out)
{
    *out << language.code;
}

class GuidePictures : public LanguageFixture, public ::testing::WithParamInterface<Language>
{
protected:
    void SetUp() override
    {
        addCatalogue("it", "it");
        addCatalogue("de", "de");
        m_before = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(installation().programFolder));
        wxMkdir("firmware");
        ASSERT_TRUE(wxCopyFile(VARNOCFG_DEMO_FIRMWARE, firmware()));
    }
    void TearDown() override
    {
        if (m_window)
            m_window->Destroy();
        processPendingEvents();
        wxSetWorkingDirectory(m_before);
    }

    static wxString firmware() { return "firmware/varno-ht40-1.1.frw"; }
    static wxString picture(const char* name) { return wxString("guide-") + name + "-" + GetParam().code; }

    void click(wxButton* button)
    {
        wxCommandEvent event(wxEVT_COMMAND_BUTTON_CLICKED, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        processPendingEvents();
    }

    wxString m_before;
    std::unique_ptr<LanguageManager> m_manager;
    MainWindow* m_window = nullptr;
};

// Takes the picture of the language question and cancels it.
class PictureOfLanguageQuestion : public wxExpectModalBase<wxSingleChoiceDialog, PictureOfLanguageQuestion>
{
protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        dialog->Show();
        saveScreenshot(dialog, "guide-language-dialog");
        dialog->Hide();
        return wxID_CANCEL;
    }
};

class GuidePicturesOfTheFirstStart : public LanguageFixture
{
};

}  // namespace

// Before a language is chosen the question is in English, whatever the guide's language.
TEST_F(GuidePicturesOfTheFirstStart, TheLanguageQuestion)
{
    addCatalogue("it", "it");
    addCatalogue("de", "de");
    auto manager = newManager();
    wxTEST_DIALOG(manager->askLanguage(), PictureOfLanguageQuestion());
}

TEST_P(GuidePictures, TheWindowInTheGuidesLanguage)
{
    varnosim::Options options;
    options.linkPath = std::string(wxFileName(installation().portsFolder, "com1").GetFullPath().fn_str());
    options.fields[0] = GetParam().workshop;
    varnosim::Simulator card(options);
    std::string error;
    ASSERT_TRUE(card.start(&error)) << error;
    storeLanguage(GetParam().stored);
    wxFFile(settingsPath(), "a").Write("[Communication]\nCOMPort=1\n");

    m_manager = newManager();
    m_manager->loadLanguage();
    m_window = new MainWindow(m_manager.get(), installation());
    m_window->Show();
    processPendingEvents();
    m_window->initCommPort();
    ASSERT_TRUE(m_window->m_port->isOpen());

    click(m_window->m_btnRead);
    ASSERT_EQ(m_window->m_txtModel->GetLabel(), varnosim::kDefaultModel) << "the read reached the card";
    saveScreenshot(m_window, picture("workshop"));

    // As the menu item does: the port is closed while the dialog lists the ports.
    m_window->m_port->closePort();
    {
        dlgSetupCOMClass dialog(m_window, 1, PortNames("ports"));
        dialog.InitDialog();
        dialog.Show();
        processPendingEvents();
        saveScreenshot(&dialog, picture("port-dialog"));
    }

    m_window->m_notebook->SetSelection(1);
    processPendingEvents();
    m_window->m_filePicker->SetPath(firmware());
    wxFileDirPickerEvent picked(wxEVT_COMMAND_FILEPICKER_CHANGED, m_window->m_filePicker,
                                m_window->m_filePicker->GetId(), firmware());
    m_window->m_filePicker->ProcessWindowEvent(picked);
    ASSERT_TRUE(m_window->m_btnUpdate->IsEnabled()) << "the file loads";
    click(m_window->m_btnUpdate);
    ASSERT_EQ(m_window->m_listLog->GetString(m_window->m_listLog->GetCount() - 1),
              wxGetTranslation("Device firmware updated successfully!"));
    saveScreenshot(m_window, picture("firmware"));
}

INSTANTIATE_TEST_SUITE_P(Languages, GuidePictures,
                         ::testing::Values(Language{"en", "56", "Smith Motors"},
                                           Language{"it", "108", "Officina Rossi"},
                                           Language{"de", "87", "Autohaus Keller"}),
                         [](const ::testing::TestParamInfo<Language>& language) { return std::string(language.param.code); });
