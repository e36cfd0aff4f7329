#pragma once
// The application object: finds what the program keeps beside its executable, builds and
// shows the main window.
#include <wx/app.h>
#include <wx/string.h>

class mainApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

    const wxString& settingsPath() const { return m_settingsPath; }

private:
    // The main window keeps a reference to this very string.
    wxString m_settingsPath;
};
