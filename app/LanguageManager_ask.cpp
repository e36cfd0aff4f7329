#include "app/LanguageManager.h"

#include "gui/languagedialog.h"

bool LanguageManager::askLanguage()
{
    enumerateLanguages();
    // wxGetSingleChoiceIndex, but it preselects the first entry even in an empty list
    // (no system language the library can name, no catalogue), where the library asserts.
    LanguageDialog dialog(m_languageNames);
    if (!m_languageNames.empty())
        dialog.SetSelection(0);
    // OK on an empty list answers -1 as well: there was nothing to choose.
    const int chosen = dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
    if (chosen < 0)
        return false;
    applyLanguage(m_languageIds[chosen]);
    saveLanguage();
    return true;
}
