#include "cli/language.h"

#include "app/settings.h"

#include <wx/app.h>

std::unique_ptr<LanguageManager> applyStoredLanguage(const wxString& programFolder)
{
    // The catalogue and the settings file are the window's, named after it, not after
    // this executable.
    wxTheApp->SetAppName("varnocfg");
    auto manager = std::make_unique<LanguageManager>(wxTheApp, programFolder + "/locales");
    manager->setSettingsPath(settingsPathFor(programFolder, "varnocfg"));
    manager->loadLanguage();
    return manager;
}
