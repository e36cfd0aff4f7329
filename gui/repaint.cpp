#include "gui/repaint.h"

#include <wx/evtloop.h>
#include <wx/window.h>

void dispatchWaiting(long categories)
{
    // Outside a running loop (start-up, tests) a temporary one does the dispatching.
    wxEventLoopGuarantor ensureLoop;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    // Inside another yield the waiting events cannot be reached from here; that yield
    // hands them out itself. This yield also skips idle processing, so a deferred
    // destruction waits for the end.
    if (loop && !loop->IsYielding())
        loop->YieldFor(categories);
}

void keepWindowPainted(wxWindow* window)
{
    // wxEVT_CATEGORY_UI is paints, sizes and window-manager messages, never user input.
    dispatchWaiting(wxEVT_CATEGORY_UI);
    if (window)
        window->Update();
}
