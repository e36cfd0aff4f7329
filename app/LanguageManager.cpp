#include "app/LanguageManager.h"

#include "app/languageCodes.h"
#include "app/programfolder.h"
#include "app/settings.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <memory>

namespace {

wxString programFolder(const wxAppConsole* app)
{
    return programFolderOfStart(app && app->argc > 0 ? wxString(app->argv[0]) : wxString());
}

}  // namespace

LanguageManager::LanguageManager(wxAppConsole* app, const wxString& catalogueFolder)
    : m_app(app), m_locale(nullptr)
{
    // Diagnostics only: traces under this name are on, as WXTRACE=Translation would set.
    wxLog::AddTraceMask(wxT("Translation"));
    setCatalogueFolder(catalogueFolder);
}

LanguageManager::~LanguageManager()
{
    delete m_locale;
}

void LanguageManager::setCatalogueFolder(const wxString& folder)
{
    m_catalogueFolder = folder.empty() ? programFolder(m_app) : folder;
}

void LanguageManager::setSettingsPath(const wxString& path)
{
    m_settingsPath = path;
}

wxString LanguageManager::catalogueName() const
{
    return m_app ? m_app->GetAppName() : wxString();
}

void LanguageManager::enumerateLanguages()
{
    m_languageNames.clear();
    m_languageIds.clear();

    if (!wxLocale::GetLanguageName(wxLocale::GetSystemLanguage()).empty()) {
        m_languageNames.Add(wxT("English"));
        m_languageIds.Add(wxLANGUAGE_ENGLISH);
    }

    if (!wxDirExists(m_catalogueFolder))
        return;
    wxDir folder(m_catalogueFolder);
    if (!folder.IsOpened())
        return;
    const wxString separator = wxFileName::GetPathSeparator();
    const wxString catalogueFile = catalogueName() + wxT(".mo");
    wxString name;
    for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = folder.GetNext(&name)) {
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
        if (info && wxFileExists(m_catalogueFolder + separator + name + separator + catalogueFile)) {
            m_languageNames.Add(info->Description);
            m_languageIds.Add(info->Language);
        }
    }
}

void LanguageManager::applyLanguage(int language)
{
    delete m_locale;
    m_locale = new wxLocale;
    {
        // A fresh Linux machine generates C locales for few languages, often only C.UTF-8.
        // Without one, Init reports failure and warns, yet it has set up the translations
        // for the language all the same: only number and date formats stay as they were,
        // and the program shows none. The warning would otherwise greet every start.
        wxLogNull noWarning;
        m_locale->Init(language, wxLOCALE_LOAD_DEFAULT);
    }
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(m_catalogueFolder);

    if (language == wxLANGUAGE_ENGLISH)
        return;
    m_locale->AddCatalog(catalogueName());
    // Distributions name the library's catalogue after its version (Debian: wxstd-3.2);
    // AddStdCatalog finds it under either name.
    if (wxTranslations* translations = wxTranslations::Get())
        translations->AddStdCatalog();
    // The library has merged its Windows texts into wxstd and ships no wxmsw catalogue any
    // more; one placed in the language folder is still picked up.
    if (language == wxLANGUAGE_ITALIAN)
        m_locale->AddCatalog(wxT("wxmsw"));
}

bool LanguageManager::loadLanguage()
{
    long stored = kNoStoredLanguage;
    {
        std::unique_ptr<wxFileConfig> settings(openSettingsFile(m_settingsPath));
        settings->SetPath(wxT("UserInterface"));
        settings->Read(wxT("Language"), &stored, kNoStoredLanguage);
    }
    if (stored == kNoStoredLanguage)
        return false;

    const int language = languageFromStoredCode(stored);
    enumerateLanguages();
    if (m_languageIds.Index(language) == wxNOT_FOUND)
        return false;
    applyLanguage(language);
    return true;
}

void LanguageManager::saveLanguage()
{
    const int language = m_locale ? m_locale->GetLanguage() : wxLANGUAGE_UNKNOWN;
    std::unique_ptr<wxFileConfig> settings(openSettingsFile(m_settingsPath));
    settings->SetPath(wxT("UserInterface"));
    settings->Write(wxT("Language"), storedCodeFromLanguage(language));
    settings->Flush(false);
}
