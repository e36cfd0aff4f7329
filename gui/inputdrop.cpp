#include "gui/inputdrop.h"

#include "gui/repaint.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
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

bool InputDrop::fromDisabledMenu(const wxEvent& event) const
{
    if (event.GetEventType() != wxEVT_MENU)
        return false;
    const auto* menu = wxDynamicCast(event.GetEventObject(), wxMenu);
    auto* frame = wxDynamicCast(m_topLevel, wxFrame);
    wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
    if (!menu || !bar)
        return false;
    while (menu->GetParent())
        menu = menu->GetParent();
    for (size_t top = 0; top < bar->GetMenuCount(); ++top)
        if (bar->GetMenu(top) == menu)
            return !bar->IsEnabledTop(top);
    return false;
}

int InputDrop::FilterEvent(wxEvent& event)
{
    if (fromDisabledMenu(event))
        return Event_Processed;
    // Only the raw input: the command events a control makes of it (a button's click, the
    // notebook's page-changing question) must still meet their handlers and the busy rule.
    if (!event.IsKindOf(wxCLASSINFO(wxMouseEvent)) && !event.IsKindOf(wxCLASSINFO(wxKeyEvent)))
        return Event_Skip;
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window || wxGetTopLevelParent(window) != m_topLevel)
        return Event_Skip;
    return Event_Processed;
}
