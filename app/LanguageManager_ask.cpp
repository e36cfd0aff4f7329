#include "app/LanguageManager.h"

#include <wx/choicdlg.h>
#include <wx/intl.h>

bool LanguageManager::askLanguage()
{
    enumerateLanguages();
    const int chosen = wxGetSingleChoiceIndex(_("Select the language"), _("Language"), m_languageNames, nullptr);
    // An empty list confirmed with OK answers -1 as well: there was nothing to choose.
    if (chosen < 0)
        return false;
    applyLanguage(m_languageIds[chosen]);
    saveLanguage();
    return true;
}
