// What "write --from" reads as a whole: the cards' document that "read --json" prints, a
// card picked out of it for a port as a write on one port and on several picks it, and
// then that card's object (or the text itself, when it is no cards' document).
#include "json/json.h"
#include "cli/workshopjson/workshopjson.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The library's own parse, told of every member: whether some object names one twice.
bool namesAMemberTwice(const std::string& text)
{
    std::vector<std::set<std::string>> objects;
    bool twice = false;
    const auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            objects.emplace_back();
        else if (event == Json::parse_event_t::object_end)
            objects.pop_back();
        else if (event == Json::parse_event_t::key)
            twice = !objects.back().insert(parsed.get<std::string>()).second || twice;
        return true;
    };
    (void)Json::parse(text, watch, false);
    return twice;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const bool orOnly : {true, false}) {
        std::string card;
        wxString error;
        const CardPick pick = pickCard(text, "COM1", "/dev/ttyS0", orOnly, card, error);
        // A card is picked only out of JSON that the library reads too, with no member named
        // twice; every other answer but "no cards' document" says why.
        if (pick == CardPick::Picked
            && (!error.empty() || card.size() > text.size() || !Json::accept(text) || namesAMemberTwice(text)))
            std::abort();
        if ((pick == CardPick::NoData || pick == CardPick::NoSuchCard) && error.empty())
            std::abort();
        if (pick == CardPick::Picked || pick == CardPick::NotCards) {
            WorkshopValues values;
            if (!readWorkshopJson(pick == CardPick::Picked ? card : text, values, error) && error.empty())
                std::abort();
        }
    }
    return 0;
}
