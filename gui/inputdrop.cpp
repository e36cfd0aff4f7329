#include "gui/inputdrop.h"

#include "gui/repaint.h"

#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/window.h>

InputDrop::InputDrop(wxWindow* topLevel) : m_topLevel(topLevel)
{
    wxEvtHandler::AddFilter(this);
}

InputDrop::~InputDrop()
{
    dispatchWaiting(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    wxEvtHandler::RemoveFilter(this);
}

int InputDrop::FilterEvent(wxEvent& event)
{
    // Only the raw input: the command events a control makes of it (a button's click, the
    // notebook's page-changing question) must still meet their handlers and the busy rule.
    if (!event.IsKindOf(wxCLASSINFO(wxMouseEvent)) && !event.IsKindOf(wxCLASSINFO(wxKeyEvent)))
        return Event_Skip;
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window || wxGetTopLevelParent(window) != m_topLevel)
        return Event_Skip;
    return Event_Processed;
}
