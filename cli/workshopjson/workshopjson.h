#pragma once
// The card's data as "read --json" prints it and "write --from" takes it back, so that one
// card's data can be copied to the next:
//
//     {"model":"…","serial":"…","fields":{"name":"…","address1":"…",…,"internet2":"…"}}
//
// "read --json" prints it as the "output" of its card in the cards' document (manycards.h);
// "write --from" takes that document, or the object alone.
//
// The reader accepts this one shape and nothing else: whatever it is fed (a truncated
// pipe, another program's JSON, a binary file), it answers with a message, never with a
// half-understood card.

#include "card/workshopdata.h"

#include <wx/string.h>

#include <array>
#include <string>

using WorkshopFields = std::array<wxString, kWorkshopFieldCount>;

wxString workshopJson(const wxString& model, const wxString& serial, const WorkshopFields& fields);

// Sets the values of the fields the object names; false with a message for the user when
// the text is not that object or a value is not one the card can keep. "model" and
// "serial" are the source card's own and may be present; they are never written. "fields"
// may name some of the fields only: only those are written.
bool readWorkshopJson(const std::string& utf8, WorkshopValues& values, wxString& error);

enum class CardPick
{
    Picked,      // the card's object is in `card`
    NotCards,    // the text is no cards' document: it is the object itself, or refused by it
    NoSuchCard,  // the document holds no card for the port
    NoData,      // the port's card holds no data, or the document is broken; `error` says
};

// The object of the card read on the port (named as --port names it, or by its device)
// out of a cards' document. `orOnly`: a document of one card gives that card whatever its
// port, as for a write on one port.
CardPick pickCard(const std::string& utf8, const wxString& port, const wxString& device, bool orOnly,
                  std::string& card, wxString& error);
