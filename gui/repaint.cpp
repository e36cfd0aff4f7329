#include "gui/repaint.h"

#include <wx/evtloop.h>
#include <wx/window.h>

void keepWindowPainted(wxWindow* window)
{
    // Outside a running loop (start-up, tests) a temporary one does the dispatching.
    wxEventLoopGuarantor ensureLoop;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // wxEVT_CATEGORY_UI is paints, sizes and window-manager messages, never user input;
    // this yield also skips idle processing, so a deferred destruction waits for the end.
    if (loop && !loop->IsYielding())
        loop->YieldFor(wxEVT_CATEGORY_UI);
    if (window)
        window->Update();
}
