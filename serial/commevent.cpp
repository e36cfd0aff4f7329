/*
 * Gives the event type that the header declares its definition.
 */
#include "serial/commevent.h"

wxDEFINE_EVENT(wxEVT_COMM_RECEIVE, wxCommEvent);
