#include "app/mainApp.h"

#include "app/settings.h"
#include "assets/resources.h"
#include "gui/frmMain.h"
#include "serial/portnames.h"

bool mainApp::OnInit()
{
    // The base OnInit is not called on purpose: the program takes no options, and only the
    // first argument, its own path, is used.
    const wxString programFolder = programFolderFromArgument(argc > 0 ? argv[0] : wxString());
    m_settingsPath = settingsPathFor(programFolder, GetAppName());
    // Port numbers resolve through <program folder>/ports first.
    setProgramFolder(programFolder);

    auto* window = new frmMain(this, nullptr, m_settingsPath);
    window->SetIcons(loadMainIcon());
    window->Show();
    // Paint the window before the port is opened, which may take a moment.
    Yield();
    window->initCommPort();
    return true;
}

int mainApp::OnExit()
{
    return 0;
}
