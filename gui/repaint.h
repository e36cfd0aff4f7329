#pragma once
// Long card and firmware operations run on the GUI thread. Between their steps they call
// this to repaint the main window and let it see window-manager requests (a close from the
// title bar meets the busy rule), while clicks and keys wait in the queue; InputDrop
// (gui/inputdrop.h) sees that they are dropped rather than carried out afterwards.
// wxCheckForInterrupt, which did this on other platforms, does not exist in the GTK build.
class wxWindow;

void keepWindowPainted(wxWindow* window);

// Hands out the waiting events of the given wxEVT_CATEGORY_* kinds, holding back the rest.
void dispatchWaiting(long categories);
