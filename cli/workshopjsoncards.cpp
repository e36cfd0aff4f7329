// Picking one card out of the cards' document for "write --from" (declared in
// workshopjson.h).
#include "cli/workshopjson.h"

#include "cli/json.h"

#include <wx/intl.h>

namespace {

bool namesPort(const Json& entry, const char* member, const wxString& name)
{
    const auto place = entry.find(member);
    return !name.empty() && place != entry.end() && place->is_string()
           && wxString::FromUTF8(place->get<std::string>()) == name;
}

} // namespace

CardPick pickCard(const std::string& utf8, const wxString& port, const wxString& device, bool orOnly,
                  std::string& card, wxString& error)
{
    // Whatever is no cards' document goes to the object's own reader, which says where it
    // went wrong; the size of the text is bounded by the caller.
    const Json document = Json::parse(utf8, nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("cards"))
        return CardPick::NotCards;
    const Json& cards = document["cards"];
    if (!cards.is_array()) {
        error = _("\"cards\" is not a list of cards");
        return CardPick::NoData;
    }
    const Json* chosen = nullptr;
    for (const Json& entry : cards) {
        if (entry.is_object() && (namesPort(entry, "port", port) || namesPort(entry, "device", device))) {
            chosen = &entry;
            break;
        }
    }
    if (!chosen && orOnly && cards.size() == 1 && cards.front().is_object())
        chosen = &cards.front();
    if (!chosen) {
        error = wxString::Format(_("it holds no card read on %s"), port.empty() ? device : port);
        return CardPick::NoSuchCard;
    }
    const auto output = chosen->find("output");
    if (output == chosen->end() || !output->is_object()) {
        error = wxString::Format(_("the card read on %s has no data: its read failed"),
                                 port.empty() ? device : port);
        return CardPick::NoData;
    }
    card = output->dump(-1, ' ', false, Json::error_handler_t::replace);
    return CardPick::Picked;
}
