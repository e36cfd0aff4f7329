#pragma once
// The interface language: which languages the catalogue folder offers, the locale of the
// one applied, and the choice kept in the settings file (UserInterface/Language).
//
// Everything but askLanguage needs wxBase only, so the command line applies the stored
// language the same way; askLanguage, which shows a dialog, lives with the windows.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class wxAppConsole;
class wxLocale;

class LanguageManager
{
public:
    // The application's name names the program's catalogue (<name>.mo). An empty folder
    // stands for the folder of the program.
    LanguageManager(wxAppConsole* app, const wxString& catalogueFolder);
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // The locale of the applied language; null while none has been applied.
    wxLocale* getLocale() const { return m_locale; }

    void setCatalogueFolder(const wxString& folder);
    void setSettingsPath(const wxString& path);

    // Rebuilds the offered languages: English first when the system language is known,
    // then each subfolder of the catalogue folder that holds the program's catalogue.
    void enumerateLanguages();

    // Applies the stored language; false when none is stored or it is no longer offered.
    bool loadLanguage();

    // Lets the user choose among the offered languages, applies and stores the choice;
    // false when the dialog is cancelled or offers nothing.
    bool askLanguage();

    // Stores the language of the current locale (none when there is no locale).
    void saveLanguage();

    const wxArrayString& languageNames() const { return m_languageNames; }
    const wxArrayInt& languageIds() const { return m_languageIds; }

private:
    void applyLanguage(int language);
    wxString catalogueName() const;

    wxAppConsole* m_app;
    wxString m_catalogueFolder;
    wxString m_settingsPath;
    wxLocale* m_locale;
    wxArrayString m_languageNames;
    wxArrayInt m_languageIds;
};
