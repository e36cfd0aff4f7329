#pragma once
// The event a port posts to its notify handler when a read from the device has completed
// while receive notification is on. It is queued from the port's watcher thread and
// handled on the thread that runs the handler's event loop.

#include <wx/event.h>

#include <cstdint>

class wxCommEvent : public wxEvent
{
public:
    wxCommEvent(wxEventType type, int id) : wxEvent(id, type) {}

    wxEvent* Clone() const override { return new wxCommEvent(*this); }

    // Bytes delivered by the completed read that raised the event.
    uint32_t byteCount = 0;
};

wxDECLARE_EVENT(wxEVT_COMM_RECEIVE, wxCommEvent);

// Static event-table entry for any window id: EVT_COMM_RECEIVE(frmMain::OnCommReceive)
typedef void (wxEvtHandler::*wxCommEventFunction)(wxCommEvent&);
#define wxCommEventHandler(func) wxEVENT_HANDLER_CAST(wxCommEventFunction, func)
#define EVT_COMM_RECEIVE(func) wx__DECLARE_EVT0(wxEVT_COMM_RECEIVE, wxCommEventHandler(func))
