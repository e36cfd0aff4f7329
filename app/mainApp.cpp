#include "app/mainApp.h"

#include "app/LanguageManager.h"
#include "app/programfolder.h"
#include "app/settings.h"
#include "assets/resources.h"
#include "gui/frmMain.h"
#include "serial/portnames.h"

#include <wx/filename.h>

bool mainApp::OnInit()
{
    // The base OnInit is not called on purpose: the program takes no options, and only the
    // first argument, its own path, is used.
    const wxString programFolder = programFolderOfStart(argc > 0 ? argv[0] : wxString());
    m_languageManager = new LanguageManager(this, programFolder);
    m_languageManager->setCatalogueFolder(programFolder + wxFileName::GetPathSeparator() + wxT("locales"));
    m_settingsPath = settingsPathFor(programFolder, GetAppName());
    // Port numbers resolve through <program folder>/ports first.
    setProgramFolder(programFolder);
    m_languageManager->setSettingsPath(m_settingsPath);

    // Every text of the window is looked up while it is built, so the language comes
    // first; on a first start the technician chooses it before anything else is shown.
    if (!m_languageManager->loadLanguage())
        m_languageManager->askLanguage();

    auto* window = new frmMain(this, nullptr, m_languageManager, m_settingsPath);
    window->SetIcons(loadMainIcon());
    window->Show();
    // Paint the window before the port is opened, which may take a moment.
    Yield();
    window->initCommPort();
    return true;
}

int mainApp::OnExit()
{
    delete m_languageManager;
    m_languageManager = nullptr;
    return 0;
}
