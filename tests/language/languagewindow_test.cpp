/*
 * Drives the real main window through its language menu item and its start-up translation, with
 * Italian and German catalogues installed in the test's own program folder. Each test puts the
 * settings in place first, then calls start(), because the stored language is loaded there before
 * the window builds its labels. Menu commands are sent straight to the window as events, and
 * wxTEST_DIALOG answers the modal dialogs they open, in the order given. Results are read from the
 * settings file, from the labels and from whether the window is queued for destruction.
 */
#include "gui/frmMain.h"
#include "tests/language/languagefixture.h"
#include "tests/support/guisupport.h"

#include <wx/ffile.h>
#include <wx/intl.h>

namespace {

// The using-declarations make inherited members public, so that the tests can read labels and set
// the busy flag on the real window class.
class MainWindow : public frmMain
{
public:
    MainWindow(LanguageManager* manager, const Installation& installation)
        : frmMain(nullptr, nullptr, manager, installation)
    {
    }
    using frmMain::m_busy;
    using frmMainClass::m_btnRead;
    using frmMainClass::m_btnRestore;
    using frmMainClass::m_btnSave;
    using frmMainClass::m_btnUpdate;
    using frmMainClass::m_btnWrite;
    using frmMainClass::m_filePicker;
    using frmMainClass::m_lblAddress;
    using frmMainClass::m_lblFileName;
    using frmMainClass::m_lblInternet;
    using frmMainClass::m_lblModel;
    using frmMainClass::m_lblName;
    using frmMainClass::m_lblSerial;
    using frmMainClass::m_menubar;
    using frmMainClass::m_notebook;
};

class LanguageWindowTest : public LanguageFixture
{
protected:
    void SetUp() override
    {
        addCatalogue("it", "it");
        addCatalogue("de", "de");
    }
    void TearDown() override
    {
        // A window that closed itself is already queued for deletion and must not be destroyed
        // again; the pointer is null when a test has cleaned up by itself.
        if (m_window && !wxTheApp->IsScheduledForDestruction(m_window))
            m_window->Destroy();
        // Destroy() on a frame only queues it. The queue is run here, while m_manager, whose raw
        // pointer the window was given, still exists.
        processPendingEvents();
    }

    // Start-up as the program does it: the language first, then the window.
    void start()
    {
        m_manager = newManager();
        m_manager->loadLanguage();
        m_window = new MainWindow(m_manager.get(), installation());
        m_window->Show();
        processPendingEvents();
    }

    void chooseLanguageFromTheMenu() { m_window->ProcessWindowEvent(m_languageMenu); }

    // Closing a frame defers its deletion, so the pointer can still be looked up in the pending
    // list until events are processed.
    bool closing() const { return wxTheApp->IsScheduledForDestruction(m_window); }

    // English first, then the two folders in listing order.
    std::vector<std::string> offer() const
    {
        std::vector<std::string> names;
        // Rebuilds the manager's list from the folders, since their listing order is up to the
        // file system and cannot be written into the tests.
        m_manager->enumerateLanguages();
        for (const wxString& name : m_manager->languageNames())
            names.push_back(str(name));
        return names;
    }

    std::unique_ptr<LanguageManager> m_manager;
    MainWindow* m_window = nullptr;
    // 1000 is the id of the language item in the menu bar.
    wxCommandEvent m_languageMenu{wxEVT_COMMAND_MENU_SELECTED, 1000};
};

}  // namespace

TEST_F(LanguageWindowTest, AnotherLanguageShowsTheNoticeInThatLanguageAndClosesEvenWhileBusy)
{
    start();
    // Set by hand to stand for a running operation, which must not hold back the close.
    m_window->m_busy = true;
    // The window started untranslated, yet the notice is expected in Italian: the choice takes
    // effect before the message box is built.
    wxTEST_DIALOG(chooseLanguageFromTheMenu(),
                  ExpectLanguageChoice(offer(), "Italian"),
                  ExpectMessageBox(wxString::FromUTF8("L'applicazione verrà chiusa ora: riavviarla per rendere "
                                                      "effettive le modifiche."),
                                   "Cambio della lingua dell'interfaccia", wxICON_INFORMATION | wxOK | wxCENTRE));
    EXPECT_TRUE(closing());
    EXPECT_EQ(storedLanguage(), "108");
}

TEST_F(LanguageWindowTest, TheSameLanguageOrCancellingKeepsTheWindowOpenWithoutNotice)
{
    storeLanguage("87");
    start();
    // The dialog speaks the language in effect.
    const std::string caption = "Sprache";
    const std::string message = "Sprache auswählen";
    // Only the one dialog is expected, so a restart notice after it would fail the test. The entry
    // is still "German" although caption and message are translated.
    wxTEST_DIALOG(chooseLanguageFromTheMenu(), ExpectLanguageChoice(offer(), "German", caption, message));
    EXPECT_FALSE(closing());
    wxTEST_DIALOG(chooseLanguageFromTheMenu(), ExpectLanguageChoice(offer(), "", caption, message));
    EXPECT_FALSE(closing());
    EXPECT_EQ(storedLanguage(), "87");
}

// A settings file the program cannot write would lose the choice at the restart: the
// window says so instead of asking, and stays open.
TEST_F(LanguageWindowTest, ALanguageThatCouldNotBeStoredIsNotOfferedButSaid)
{
    // The header line, 1,048,576 semicolons and a newline make 1,048,593 characters, a size the
    // program is expected to refuse to write back.
    const std::string oversized = "[UserInterface]\n" + std::string(1024 * 1024, ';') + "\n";
    wxFFile(settingsPath(), "w").Write(oversized);
    wxLogNull quiet;
    start();
    // No language dialog is listed, so asking for a language before the warning would fail here.
    wxTEST_DIALOG(chooseLanguageFromTheMenu(),
                  ExpectMessageBox("The language cannot be changed: the settings file " + settingsPath() +
                                       " cannot be written.",
                                   "Interface language change", wxICON_WARNING | wxOK | wxCENTRE));
    EXPECT_FALSE(closing());
}

// Going from no locale to English leaves every text as it was, so no notice is due and the window
// stays open, but the choice is still stored.
TEST_F(LanguageWindowTest, UntranslatedChoosingEnglishChangesNothingVisible)
{
    start();
    ASSERT_EQ(m_manager->getLocale(), nullptr);
    wxTEST_DIALOG(chooseLanguageFromTheMenu(), ExpectLanguageChoice(offer(), "English"));
    EXPECT_FALSE(closing());
    EXPECT_EQ(storedLanguage(), "56");
}

// What the technician sees after choosing a language and starting the program again, on
// a machine that has no system locale for that language.
TEST_F(LanguageWindowTest, AfterARestartTheWholeWindowSpeaksTheStoredLanguage)
{
    struct Case
    {
        const char* stored;
        const char* name;
        // In the same order as `shown` below: title, menus, menu items, pages, then labels and
        // buttons, with the status text last. An entry added to one list needs its counterpart in
        // the other.
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"108", "it",
         {"Utility di configurazione VARNO", "Impostazioni", "Aiuto", "Lingua", "Porta di comunicazione", "Esci",
          "Informazioni...", "Guida utente", "Dati officina", "Aggiornamento firmware", "Modello:", "Numero di serie:",
          "Nome (max 24 caratteri):", "Indirizzo (max 24 caratteri per campo):",
          "Indirizzo Internet (max 24 caratteri per campo):", "Leggi dalla scheda", "Ripristina da modello",
          "Salva come modello", "Scrivi sulla scheda", "Nome file:", "Aggiorna firmware",
          "Selezionare il firmware da caricare..."}},
        {"87", "de",
         {"VARNO-Konfigurationsprogramm", "Einstellungen", "Hilfe", "Sprache", "Kommunikationsschnittstelle",
          "Beenden", "Über...", "Benutzerhandbuch", "Werkstattdaten", "Firmware-Aktualisierung", "Modell:", "Seriennummer:",
          "Name (max. 24 Zeichen):", "Adresse (max. 24 Zeichen pro Feld):",
          "Internetadresse (max. 24 Zeichen pro Feld):", "Von Karte lesen", "Aus Vorlage wiederherstellen",
          "Als Vorlage speichern", "Auf Karte schreiben", "Dateiname:", "Firmware aktualisieren",
          "Firmware zum Hochladen auswählen..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before start(), which reads the setting once.
        storeLanguage(c.stored);
        start();
        MainWindow& w = *m_window;
        wxMenuBar& menus = *w.m_menubar;
        const std::vector<std::string> shown = {
            str(w.GetTitle()), str(menus.GetMenuLabelText(0)), str(menus.GetMenuLabelText(1)),
            str(menus.FindItem(1000)->GetItemLabelText()), str(menus.FindItem(1001)->GetItemLabelText()),
            str(menus.FindItem(1002)->GetItemLabelText()), str(menus.FindItem(1003)->GetItemLabelText()),
            str(menus.FindItem(1014)->GetItemLabelText()),
            str(w.m_notebook->GetPageText(0)), str(w.m_notebook->GetPageText(1)), str(w.m_lblModel->GetLabel()),
            str(w.m_lblSerial->GetLabel()), str(w.m_lblName->GetLabel()), str(w.m_lblAddress->GetLabel()),
            str(w.m_lblInternet->GetLabel()), str(w.m_btnRead->GetLabel()), str(w.m_btnRestore->GetLabel()),
            str(w.m_btnSave->GetLabel()), str(w.m_btnWrite->GetLabel()), str(w.m_lblFileName->GetLabel()),
            str(w.m_btnUpdate->GetLabel()), str(savedStatusText)};
        EXPECT_EQ(shown, c.texts);
        // The accelerators are not translated and still work.
        wxAcceleratorEntry* accel = menus.FindItem(1000)->GetAccel();
        ASSERT_NE(accel, nullptr);
        EXPECT_EQ(accel->GetKeyCode(), 'L');
        // GetAccel() returns a newly allocated entry that the caller owns.
        delete accel;

        saveScreenshot(m_window, wxString("main-window-") + c.name);
        m_window->Destroy();
        processPendingEvents();
        // Keeps TearDown from destroying this window a second time.
        m_window = nullptr;
        // Comes after the window is gone, and takes the locale with it, so the next case starts
        // from untranslated texts.
        m_manager.reset();
    }
}

TEST_F(LanguageWindowTest, TheAboutBoxSpeaksTheStoredLanguage)
{
    storeLanguage("108");
    start();
    const wxString expected = wxString::FromUTF8(
                                  "Utility per la configurazione dei dati dell'officina e l'aggiornamento del firmware\n"
                                  "dei prova fari basati su schede VARNO.\n\n\t      Versione 0.1.1 Release"
                                  "\n\n       (Built against ") +
                              wxVERSION_STRING +
                              " - UNICODE)\n\nCopyright (c) 2027 The varnocfg developers\n"
                              "Distribuito con licenza MIT.\nRealizzato con wxWidgets, con la wxWindows Library Licence.";
    wxCommandEvent about(wxEVT_COMMAND_MENU_SELECTED, 1003);
    wxTEST_DIALOG(m_window->ProcessWindowEvent(about),
                  ExpectMessageBox(expected, "Informazioni...", wxOK | wxCENTRE | wxICON_NONE));
}
