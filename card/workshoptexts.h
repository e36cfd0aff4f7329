#pragma once
// What the window and the command line say about reading and writing the workshop data, in
// the same words, translated when called.

#include <wx/string.h>

wxString portNotAvailableStatus();
wxString portNotAvailableMessage();
wxString readFailedStatus();
wxString readFailedMessage();
wxString readSucceededStatus();
wxString writeFailedMessage();
wxString writeSucceededMessage();
wxString communicationErrorCaption();
wxString writeSucceededCaption();
