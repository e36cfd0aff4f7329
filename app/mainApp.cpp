#include "app/mainApp.h"

#include "assets/resources.h"
#include "gui/frmMain.h"
#include "gui/languagedialog.h"
#include "language/languagemanager.h"

bool mainApp::OnInit()
{
    // The base OnInit is not called on purpose: the program takes no options, and only the
    // first argument, its own path, is used. The name it was started under names its
    // settings file and catalogue.
    m_installation = installationOfStart(argc > 0 ? argv[0] : wxString(), GetAppName());
    m_languageManager = new LanguageManager(m_installation, chooseLanguage);

    // Every text of the window is looked up while it is built, so the language comes
    // first; on a first start the technician chooses it before anything else is shown.
    if (!m_languageManager->loadLanguage())
        m_languageManager->askLanguage();

    auto* window = new frmMain(this, nullptr, m_languageManager, m_installation);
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
