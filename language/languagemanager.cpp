#include "language/languagemanager.h"

#include "language/checkedcatalogues.h"
#include "language/languagecodes.h"
#include "settings/installation.h"
#include "settings/settingsfile.h"

#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <memory>
#include <utility>

LanguageManager::LanguageManager(const Installation& installation, LanguageChooser chooser)
    : m_catalogueName(installation.appName), m_catalogueFolder(installation.catalogueFolder),
      m_settingsPath(installation.settingsPath), m_chooser(std::move(chooser)), m_locale(nullptr)
{
    // Diagnostics only: traces under this name are on, as WXTRACE=Translation would set.
    wxLog::AddTraceMask(wxT("Translation"));
}

LanguageManager::~LanguageManager()
{
    delete m_locale;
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
    const wxString catalogueFile = m_catalogueName + wxT(".mo");
    wxString name;
    for (bool more = folder.GetFirst(&name, wxEmptyString, wxDIR_DIRS | wxDIR_HIDDEN); more;
         more = folder.GetNext(&name)) {
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(name);
        // <language>/<name>.mo beside the program, <language>/LC_MESSAGES/<name>.mo in a
        // system's share/locale; the library loads from either.
        const wxString language = m_catalogueFolder + separator + name + separator;
        if (info && (wxFileExists(language + catalogueFile)
                     || wxFileExists(language + "LC_MESSAGES" + separator + catalogueFile))) {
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
        // Not the library's default catalogue yet: its own loader would read it unchecked.
        m_locale->Init(language, wxLOCALE_DONT_LOAD_DEFAULT);
    }
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(m_catalogueFolder);
    if (wxTranslations* translations = wxTranslations::Get())
        translations->SetLoader(new CheckedCatalogueLoader(m_catalogueFolder));

    if (language == wxLANGUAGE_ENGLISH)
        return;
    m_locale->AddCatalog(m_catalogueName);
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

bool LanguageManager::askLanguage()
{
    enumerateLanguages();
    const int chosen = m_chooser ? m_chooser(m_languageNames) : -1;
    if (chosen < 0 || static_cast<size_t>(chosen) >= m_languageIds.size())
        return false;
    applyLanguage(m_languageIds[chosen]);
    saveLanguage();
    return true;
}
