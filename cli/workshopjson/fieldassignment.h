#pragma once
// A field to be written, as the command line names it: FIELD=VALUE, FIELD one of name,
// address1 ... address5, internet1, internet2. Checked before anything is sent, so a
// mistyped field or an overlong value never leaves half a card written.

#include "card/workshopdata.h"

#include <wx/string.h>

// Sets the named field's value, composed (cardtext.h); false with a message for the user
// when the argument is not FIELD=VALUE, names no field, or its value is longer than the
// card keeps. Characters the card cannot hold are left to the caller to refuse.
bool parseFieldAssignment(const wxString& argument, WorkshopValues& values, wxString& error);
