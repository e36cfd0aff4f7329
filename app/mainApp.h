#pragma once
// The application object: finds where the program keeps its files, sets up the interface
// language, builds and shows the main window.
#include "settings/installation.h"

#include <wx/app.h>

class LanguageManager;

class mainApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

private:
    // The main window keeps its own copy of what it needs of this.
    Installation m_installation;
    // Owned; lives from OnInit to OnExit, so that its locale outlives every window.
    LanguageManager* m_languageManager = nullptr;
};
