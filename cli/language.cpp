#include "cli/language.h"

#include "app/settings.h"

#include <wx/app.h>

std::unique_ptr<LanguageManager> applyStoredLanguage(const wxString& programFolder)
{
    // The catalogue and the settings file are the window's, named after it, not after
    // this executable. The console base, not wxTheApp: that one is typed as the GUI
    // application in these headers, which this program does not link.
    wxAppConsole* app = wxAppConsole::GetInstance();
    app->SetAppName("varnocfg");
    auto manager = std::make_unique<LanguageManager>(app, programFolder + "/locales");
    manager->setSettingsPath(settingsPathFor(programFolder, "varnocfg"));
    manager->loadLanguage();
    return manager;
}
