#pragma once
// The application object: finds what the program keeps beside its executable, sets up the
// interface language, builds and shows the main window.
#include <wx/app.h>
#include <wx/string.h>

class LanguageManager;

class mainApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

private:
    // Owned; lives from OnInit to OnExit, so that its locale outlives every window.
    LanguageManager* m_languageManager = nullptr;
    // The main window keeps a reference to this very string.
    wxString m_settingsPath;
};
