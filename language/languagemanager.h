#pragma once
// The interface language: which languages the catalogue folder offers, the locale of the
// one applied, and the choice kept in the settings file (UserInterface/Language).
//
// It needs wxBase only, so the command line applies the stored language the same way. The
// question itself is the window's: askLanguage hands the offered names to the chooser the
// manager was made with.

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <functional>

struct Installation;
class wxLocale;

// Shows the offered language names and answers the index chosen, or -1 when the question
// was cancelled or offered nothing.
using LanguageChooser = std::function<int(const wxArrayString& languageNames)>;

class LanguageManager
{
public:
    // The installation names the catalogue folder, the catalogue (<application name>.mo)
    // and the settings file. Without a chooser askLanguage answers false.
    explicit LanguageManager(const Installation& installation, LanguageChooser chooser = {});
    ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    // The locale of the applied language; null while none has been applied.
    wxLocale* getLocale() const { return m_locale; }

    // Rebuilds the offered languages: English first when the system language is known,
    // then each subfolder of the catalogue folder that holds the program's catalogue.
    void enumerateLanguages();

    // Applies the stored language; false when none is stored or it is no longer offered.
    bool loadLanguage();

    // Lets the user choose among the offered languages, applies and stores the choice;
    // false when the question is cancelled or offers nothing.
    bool askLanguage();

    // Stores the language of the current locale (none when there is no locale).
    void saveLanguage();

    const wxArrayString& languageNames() const { return m_languageNames; }
    const wxArrayInt& languageIds() const { return m_languageIds; }

private:
    void applyLanguage(int language);

    const wxString m_catalogueName;
    const wxString m_catalogueFolder;
    const wxString m_settingsPath;
    const LanguageChooser m_chooser;
    wxLocale* m_locale;
    wxArrayString m_languageNames;
    wxArrayInt m_languageIds;
};
