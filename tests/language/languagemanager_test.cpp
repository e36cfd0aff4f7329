#include "tests/language/languagefixture.h"
#include "tests/support/guisupport.h"

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <cstdlib>
#include <map>
#include <utility>

namespace {

using LanguageManagerTest = LanguageFixture;

// The folder names in the order in which the system lists them: the order of the offer.
std::vector<wxString> listedFolders(const wxString& folder)
{
    std::vector<wxString> names;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN); more; more = dir.GetNext(&name))
        names.push_back(name);
    return names;
}

// Collects the errors and warnings logged meanwhile, whatever the process-wide log level was.
class ReportLog : public wxLog
{
public:
    ReportLog() : m_previous(wxLog::SetActiveTarget(this)), m_level(wxLog::GetLogLevel())
    {
        wxLog::SetLogLevel(wxLOG_Max);
    }
    ~ReportLog() override
    {
        wxLog::SetLogLevel(m_level);
        wxLog::SetActiveTarget(m_previous);
    }
    wxString reports;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override
    {
        if (level <= wxLOG_Warning)
            reports += text + "\n";
    }

private:
    wxLog* m_previous;
    wxLogLevel m_level;
};

}  // namespace

TEST_F(LanguageManagerTest, OffersEnglishFirstThenEachFolderWithTheProgramsCatalogueInListingOrder)
{
    addCatalogue("it", "it");
    addCatalogue("de", "de");
    addCatalogue("Italian", "it");       // an English name is a name the table knows
    addCatalogue("itallian", "it");      // misspelt: no such language
    addCatalogue("fr", "it", "wxstd.mo"); // the library's catalogue alone does not count
    addFolder("pt/" + catalogueFile());  // a folder by the catalogue's name is no catalogue

    const std::map<wxString, std::string> offered = {{"it", "Italian"}, {"de", "German"}, {"Italian", "Italian"}};
    std::vector<std::string> expected = {"English"};
    for (const wxString& folder : listedFolders(catalogueFolder()))
        if (offered.count(folder))
            expected.push_back(offered.at(folder));

    auto manager = newManager();
    manager->enumerateLanguages();
    std::vector<std::string> names;
    for (const wxString& name : manager->languageNames())
        names.push_back(str(name));
    EXPECT_EQ(names, expected);
    ASSERT_EQ(manager->languageIds().size(), expected.size());
    EXPECT_EQ(manager->languageIds()[0], wxLANGUAGE_ENGLISH);

    // Nothing piles up when the offer is rebuilt.
    manager->enumerateLanguages();
    EXPECT_EQ(manager->languageNames().size(), expected.size());
}

TEST_F(LanguageManagerTest, AFolderNamedInEnglishIsOfferedButTheLibraryFindsNoCatalogueInIt)
{
    addCatalogue("Italian", "it");
    auto manager = newManager();
    bool chosen = false;
    wxTEST_DIALOG(chosen = manager->askLanguage(), ExpectLanguageChoice({"English", "Italian"}, "Italian"));
    EXPECT_TRUE(chosen);
    EXPECT_EQ(manager->getLocale()->GetLanguage(), wxLANGUAGE_ITALIAN);
    EXPECT_EQ(wxGetTranslation("Exit"), "Exit");
}

TEST_F(LanguageManagerTest, WithoutALocalesFolderOnlyEnglishIsOffered)
{
    auto manager = newManager();
    manager->enumerateLanguages();
    EXPECT_EQ(manager->languageNames(), wxArrayString(1, "English"));
}

TEST_F(LanguageManagerTest, FirstStartAsksAndCancellingLeavesTheTextsAsWrittenAndStoresNothing)
{
    addCatalogue("it", "it");
    auto manager = newManager();
    EXPECT_FALSE(manager->loadLanguage());

    bool chosen = true;
    wxTEST_DIALOG(chosen = manager->askLanguage(), ExpectLanguageChoice({"English", "Italian"}, ""));
    EXPECT_FALSE(chosen);
    EXPECT_EQ(manager->getLocale(), nullptr);
    EXPECT_EQ(storedLanguage(), "");
    EXPECT_EQ(wxGetTranslation("Exit"), "Exit");
}

TEST_F(LanguageManagerTest, TheChoiceIsAppliedStoredInTheOldNumberingAndAppliedAgainAtTheNextStart)
{
    addCatalogue("it", "it");
    addCatalogue("de", "de");
    // The library's Windows catalogue is looked for with Italian only.
    addCatalogue("it", "it", "wxmsw.mo");
    addCatalogue("de", "de", "wxmsw.mo");
    const std::vector<std::string> offer = {"English", "Italian", "German"};
    std::vector<std::string> listed = {"English"};
    for (const wxString& folder : listedFolders(catalogueFolder()))
        listed.push_back(folder == "it" ? "Italian" : "German");

    struct Case
    {
        const char* choice;
        const char* stored;
        int language;
        const char* exitText;
        bool withWxmsw;
    };
    const Case cases[] = {
        {"Italian", "108", wxLANGUAGE_ITALIAN, "Esci", true},
        {"German", "87", wxLANGUAGE_GERMAN, "Beenden", false},
        {"English", "56", wxLANGUAGE_ENGLISH, "Exit", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        {
            auto manager = newManager();
            bool chosen = false;
            ReportLog log;
            wxTEST_DIALOG(chosen = manager->askLanguage(), ExpectLanguageChoice(listed, c.choice));
            ASSERT_TRUE(chosen);
            // This machine has no system locale for these languages; that is no reason for
            // a warning box at every start.
            EXPECT_EQ(log.reports, "");
            ASSERT_NE(manager->getLocale(), nullptr);
            EXPECT_EQ(manager->getLocale()->GetLanguage(), c.language);
            EXPECT_EQ(str(storedLanguage()), c.stored);
            EXPECT_EQ(str(wxGetTranslation("Exit")), c.exitText);
            EXPECT_EQ(manager->getLocale()->IsLoaded("wxmsw"), c.withWxmsw);
        }
        // Deleting the manager deletes its locale: the texts are as written again.
        EXPECT_EQ(wxGetTranslation("Exit"), "Exit");

        auto restarted = newManager();
        ASSERT_TRUE(restarted->loadLanguage());
        EXPECT_EQ(restarted->getLocale()->GetLanguage(), c.language);
        EXPECT_EQ(str(wxGetTranslation("Exit")), c.exitText);
        // English is the program's own text: none of the catalogues is added for it.
        EXPECT_EQ(restarted->getLocale()->IsLoaded(wxTheApp->GetAppName()), c.language != wxLANGUAGE_ENGLISH);
    }
}

TEST_F(LanguageManagerTest, AStoredLanguageIsAppliedOnlyWhileItIsStillOffered)
{
    addCatalogue("it", "it");
    struct Case
    {
        wxString stored;
        bool applied;
    };
    const Case cases[] = {
        {"108", true},   // Italian, catalogue present
        {"56", true},    // English needs no catalogue
        {"87", false},   // German: its folder was removed
        {"1", false},    // nothing chosen yet
        {"0", false},
        {"78", false},   // an old number this build does not map
        {wxString::Format("%d", 1000 + wxLANGUAGE_ITALIAN), true},  // this build's own numbering
        {"Italian", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(str(c.stored));
        storeLanguage(c.stored);
        auto manager = newManager();
        EXPECT_EQ(manager->loadLanguage(), c.applied);
        EXPECT_EQ(manager->getLocale() != nullptr, c.applied);
        // Loading never writes: the stored value stays for the dialog to replace.
        EXPECT_EQ(storedLanguage(), c.stored);
    }
}

TEST_F(LanguageManagerTest, ABrokenCatalogueIsReportedLeavesTheTextsAsWrittenAndKeepsTheChoice)
{
    addFolder("it");
    wxFFile(catalogueFolder() + "/it/" + catalogueFile(), "wb").Write(wxString("not a catalogue"));

    ReportLog log;
    auto manager = newManager();
    bool chosen = false;
    wxTEST_DIALOG(chosen = manager->askLanguage(), ExpectLanguageChoice({"English", "Italian"}, "Italian"));
    EXPECT_TRUE(chosen);
    // The warning names the file (at start-up, before the main window silences the log, it
    // is shown in a message box).
    EXPECT_NE(log.reports.Find(catalogueFolder() + "/it/" + catalogueFile()), wxNOT_FOUND) << str(log.reports);
    EXPECT_EQ(wxGetTranslation("Read from board"), "Read from board");
    EXPECT_EQ(storedLanguage(), "108");
}

// A catalogue cut short (a copy that did not finish) would make the library read past its
// end at every start: it is checked first and skipped, the program's own as the library's,
// which the program folder's language folder may hold too.
TEST_F(LanguageManagerTest, ACatalogueCutShortIsSkippedBeforeTheLibraryReadsIt)
{
    std::string whole;
    {
        wxFFile built(wxString(VARNOCFG_CATALOGUE_DIR) + "/it/varnocfg.mo", "rb");
        whole.resize(static_cast<size_t>(built.Length()));
        ASSERT_EQ(built.Read(whole.data(), whole.size()), whole.size());
    }
    const wxString own = catalogueFile();
    const wxString library = "wxstd-3.2.mo";
    const wxString english = "The catalogue %s is damaged (%s): it is not used, and its texts stay in English.";
    struct
    {
        wxString file;
        std::string bytes;
        wxString warning; // with the file's path and the problem
        const char* problem;
    } cases[] = {
        {own, whole.substr(0, whole.size() / 2), english, "its texts reach beyond its end"},
        {own, whole.substr(0, 28), english, "shorter than a catalogue's header"},
        {own, whole.substr(0, 100), english, "its tables reach beyond its end"},
        // Said in the program's language, whose catalogue is sound.
        {library, whole.substr(0, whole.size() - 1),
         wxString::FromUTF8("Il catalogo %s è danneggiato (%s): non viene usato e i suoi testi restano in inglese."),
         "i suoi testi vanno oltre la sua fine"},
    };
    storeLanguage("108");
    for (const auto& c : cases) {
        ReportLog log;
        addCatalogue("it", "it");
        if (wxFileExists(catalogueFolder() + "/it/" + library))
            wxRemoveFile(catalogueFolder() + "/it/" + library);
        wxFFile(catalogueFolder() + "/it/" + c.file, "wb").Write(c.bytes.data(), c.bytes.size());
        auto manager = newManager();
        EXPECT_TRUE(manager->loadLanguage());
        const wxString warning = wxString::Format(c.warning, catalogueFolder() + "/it/" + c.file, c.problem);
        EXPECT_TRUE(log.reports.EndsWith(warning + "\n")) << str(log.reports);
        EXPECT_EQ(log.reports.Freq('\n'), 1u) << str(log.reports);
        EXPECT_EQ(wxGetTranslation("Read from board"), c.file == own ? "Read from board" : "Leggi dalla scheda");
    }
}

namespace {

// Confirms the language dialog, whatever it offers.
class ConfirmLanguageChoice : public wxExpectModalBase<wxSingleChoiceDialog, ConfirmLanguageChoice>
{
protected:
    int OnInvoked(wxSingleChoiceDialog*) const override { return wxID_OK; }
};

// The system language as the library reads it from the environment, for one test.
class SystemLanguage
{
public:
    explicit SystemLanguage(const char* locale)
    {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? value : "");
            m_wasSet.push_back(value != nullptr);
            setenv(name, locale, 1);
        }
    }
    ~SystemLanguage()
    {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            if (m_wasSet[i])
                setenv(m_saved[i].first.c_str(), m_saved[i].second.c_str(), 1);
            else
                unsetenv(m_saved[i].first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
    std::vector<bool> m_wasSet;
};

}  // namespace

TEST_F(LanguageManagerTest, WhenTheSystemLanguageIsUnknownEnglishIsNotOfferedAndAnEmptyDialogCountsAsCancel)
{
    SystemLanguage unknown("xx_YY.UTF-8");
    storeLanguage("56");
    auto manager = newManager();
    EXPECT_FALSE(manager->loadLanguage());
    EXPECT_TRUE(manager->languageNames().empty());

    bool chosen = true;
    wxTEST_DIALOG(chosen = manager->askLanguage(), ConfirmLanguageChoice());
    EXPECT_FALSE(chosen);
    EXPECT_EQ(manager->getLocale(), nullptr);
    EXPECT_EQ(storedLanguage(), "56");
}

TEST_F(LanguageManagerTest, RegistersTheTranslationTraceMask)
{
    wxLog::RemoveTraceMask("Translation");
    const auto manager = newManager();
    EXPECT_TRUE(wxLog::IsAllowedTraceMask("Translation"));
}

namespace {

// Shows the language dialog as it would appear, counts the entries its list shows whole
// and takes a picture of it, then cancels.
class MeasureLanguageDialog : public wxExpectModalBase<wxSingleChoiceDialog, MeasureLanguageDialog>
{
public:
    MeasureLanguageDialog(int& rowsShown, const char* picture) : m_rowsShown(rowsShown), m_picture(picture) {}

protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        dialog->Show();
        processPendingEvents();
        // A row's height is what the list shows of each entry before the last one it
        // reaches (GTK's hit lines wander by a pixel between rows, so on average); the
        // list shows as many entries whole as such rows fit in its height.
        for (wxWindow* child : dialog->GetChildren())
            if (auto* list = dynamic_cast<wxListBox*>(child)) {
                std::map<int, int> lines;
                for (int y = 0; y < list->GetClientSize().y; ++y)
                    ++lines[list->HitTest(wxPoint(2, y))];
                const int last = lines.rbegin()->first;
                int rowLines = 0;
                for (int entry = 0; entry < last; ++entry)
                    rowLines += lines[entry];
                if (last > 0)
                    m_rowsShown = list->GetClientSize().y * last / rowLines;
            }
        saveScreenshot(dialog, m_picture);
        dialog->Hide();
        return wxID_CANCEL;
    }

private:
    int& m_rowsShown;
    const char* m_picture;
};

}  // namespace

TEST_F(LanguageManagerTest, TheDialogShowsEveryLanguageUpToTenThenScrolls)
{
    const struct
    {
        std::vector<const char*> folders;
        int rowsShown;
        const char* picture;
    } cases[] = {
        {{"it", "de"}, 3, "language-dialog"},
        {{"it", "de", "fr", "es", "pt", "nl", "sv", "da", "fi", "pl", "cs", "hu"}, 10, "language-dialog-long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        for (const char* folder : c.folders)
            addCatalogue(folder, "it");
        auto manager = newManager();
        int rowsShown = 0;
        wxTEST_DIALOG(manager->askLanguage(), MeasureLanguageDialog(rowsShown, c.picture));
        EXPECT_EQ(rowsShown, c.rowsShown);
    }
}

