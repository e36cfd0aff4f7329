#include "tests/support/guisupport.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/utils.h>

void processPendingEvents()
{
    for (int round = 0; round < 5; ++round) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(10);
    }
    wxYield();
}

void saveScreenshot(wxTopLevelWindow* window, const wxString& name)
{
    window->Raise();
    window->Refresh();
    // GTK paints on its frame clock: give it a few frames before reading the screen.
    for (int frame = 0; frame < 20; ++frame) {
        processPendingEvents();
        window->Update();
    }
    // Read back what the X server shows: wxScreenDC on GTK 3 can hand back a stale picture.
    const wxRect rect = window->GetScreenRect();
    const wxString folder = VARNOCFG_SCREENSHOT_DIR;
    wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString command = wxString::Format("import -silent -window root -crop %dx%d+%d+%d +repage %s",
                                              rect.width, rect.height, rect.x, rect.y,
                                              folder + "/" + name + ".png");
    // A synchronous run disables every window of the program until it ends, unless told
    // not to: the picture would show the window greyed out.
    EXPECT_EQ(wxExecute(command, wxEXEC_SYNC | wxEXEC_NODISABLE), 0) << command;
}
