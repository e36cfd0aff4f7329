// Picking one card out of the cards' document for "write --from" (declared in
// workshopjson.h).
//
// The document is followed through the library's parse events, not read into its tree:
// the tree keeps one of two members of the same name without a word, so a card naming
// "port" twice would be written to whichever the library kept. Every object of the
// document is checked for a member named twice, every card for a port or device that an
// earlier card names too, and the text for anything after the document; each refusal
// names its line and column.
#include "cli/workshopjson/workshopjson.h"

#include "json/json.h"
#include "cli/workshopjson/workshopjsontext.h"

#include <wx/intl.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr size_t kNowhere = std::string::npos;

struct CardEntry
{
    wxString port;   // as named; empty when the card names none
    wxString device;
    size_t outputBegin = kNowhere; // its "output" object in the text, when it is one
    size_t outputEnd = kNowhere;
};

// Follows the document, keeping its own place in the text as the object's reader does
// (workshopjsonreader.cpp): the end of the last token it was told of.
class CardsReader
{
public:
    explicit CardsReader(const std::string& text) : m_text(text)
    {
        // The library passes over a byte order mark before the document.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_at = 3;
    }

    // Whether the text is a cards' document: an object that has named "cards" where the
    // reading ended. Anything else is the card's object, or for its reader to refuse.
    bool isCards() const { return m_isCards; }
    const std::vector<CardEntry>& cards() const { return m_cards; }
    const wxString& error() const { return m_error; }

    bool start_object(size_t) { return open(Container::object); }
    bool start_array(size_t) { return open(Container::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(const std::string& name)
    {
        const size_t at = tokenStart();
        m_at = jsonStringEnd(m_text, at);
        Frame& frame = m_frames.back();
        if (!frame.names.insert(name).second)
            return fail(at, appearsTwiceMessage(name));
        frame.key = name;
        if (m_frames.size() == 1 && name == "cards")
            m_isCards = true;
        return true;
    }

    bool string(const std::string& value)
    {
        const size_t at = tokenStart();
        m_at = jsonStringEnd(m_text, at);
        if (!valueFits(at, Role::value))
            return false;
        if (m_frames.back().role != Role::card)
            return true;
        const std::string& member = m_frames.back().key;
        CardEntry& card = m_cards.back();
        if (member == "port") {
            card.port = wxString::FromUTF8(value);
            return namesNewCard(at, member, m_ports, card.port);
        }
        if (member == "device") {
            card.device = wxString::FromUTF8(value);
            return namesNewCard(at, member, m_devices, card.device);
        }
        return true;
    }

    bool null() { return scalar(4); }
    bool boolean(bool value) { return scalar(value ? 4 : 5); }
    bool number_integer(Json::number_integer_t) { return number(); }
    bool number_unsigned(Json::number_unsigned_t) { return number(); }
    bool number_float(Json::number_float_t, const std::string&) { return number(); }
    bool binary(Json::binary_t&) { return scalar(0); }

    // `stop` counts the characters the library read: past the end when the text ran out.
    // The place named is where the broken token begins, or inside a string the character
    // that broke it.
    bool parse_error(size_t stop, const std::string&, const Json::exception&)
    {
        if (stop > m_text.size())
            return fail(m_text.find_last_not_of(kJsonSpace) + 1, cutShortMessage());
        const size_t token = std::min(tokenStart(), stop - 1);
        return fail(m_text[token] == '"' ? stop - 1 : token, _("not JSON from here on"));
    }

private:
    // What a container of the document is, by where it stands.
    enum class Role { document, cardList, card, output, value };
    enum class Container { object, array };

    struct Frame
    {
        Role role;
        std::set<std::string> names; // of an object: the members named so far
        std::string key;             // of an object: the member whose value comes next
    };

    // The role of a value that begins here.
    Role roleHere(Container container) const
    {
        if (m_frames.empty())
            return Role::document;
        const Frame& parent = m_frames.back();
        if (parent.role == Role::document && parent.key == "cards" && container == Container::array)
            return Role::cardList;
        if (parent.role == Role::cardList && container == Container::object)
            return Role::card;
        if (parent.role == Role::card && parent.key == "output" && container == Container::object)
            return Role::output;
        return Role::value;
    }

    bool open(Container container)
    {
        const size_t at = tokenStart();
        m_at = at + 1;
        const Role role = roleHere(container);
        if (!valueFits(at, role))
            return false;
        if (role == Role::document && container != Container::object)
            return false;
        if (role == Role::card)
            m_cards.emplace_back();
        if (role == Role::output)
            m_cards.back().outputBegin = at;
        m_frames.push_back({role, {}, {}});
        return true;
    }

    bool close()
    {
        m_at = tokenStart() + 1;
        const Role role = m_frames.back().role;
        m_frames.pop_back();
        if (role == Role::output)
            m_cards.back().outputEnd = m_at;
        if (role != Role::document)
            return true;
        const size_t more = m_text.find_first_not_of(kJsonSpace, m_at);
        return more == kNowhere || fail(more, _("more text after the end of the object"));
    }

    bool scalar(size_t length)
    {
        const size_t at = tokenStart();
        m_at = at + length;
        return valueFits(at, Role::value);
    }

    bool number()
    {
        const size_t at = tokenStart();
        m_at = m_text.find_first_not_of("0123456789+-.eE", at);
        return valueFits(at, Role::value);
    }

    // The value at `at` is of the kind its place in the document takes.
    bool valueFits(size_t at, Role role)
    {
        if (m_frames.empty())
            return role == Role::document;
        const Frame& parent = m_frames.back();
        if (parent.role == Role::document && parent.key == "cards" && role != Role::cardList)
            return fail(at, _("\"cards\" is not a list of cards"));
        if (parent.role == Role::cardList && role != Role::card)
            return fail(at, wxString::Format(_("expected \"%c\""), '{'));
        return true;
    }

    // A card's port or device, which no earlier card may name: the write would not know
    // which of the two to take.
    bool namesNewCard(size_t at, const std::string& member, std::map<wxString, size_t>& named, const wxString& value)
    {
        if (value.empty())
            return true;
        const auto [earlier, added] = named.emplace(value, lineOf(at));
        if (added)
            return true;
        return fail(at, wxString::Format(_("\"%s\": a second card read on %s (the first is on line %zu)"),
                                         wxString::FromUTF8(member), value, earlier->second));
    }

    size_t lineOf(size_t at) const
    {
        size_t line = 1;
        for (size_t i = 0; i < at; ++i)
            line += m_text[i] == '\n';
        return line;
    }

    size_t tokenStart() const { return nextJsonToken(m_text, m_at); }

    bool fail(size_t at, const wxString& message)
    {
        m_error = placedMessage(m_text, at, message);
        return false;
    }

    const std::string& m_text;
    size_t m_at = 0;
    bool m_isCards = false;
    std::vector<Frame> m_frames;
    std::vector<CardEntry> m_cards;
    std::map<wxString, size_t> m_ports;   // each port named, and the line of its card
    std::map<wxString, size_t> m_devices;
    wxString m_error;
};

// The card's object as its reader takes it: the document with everything before the object
// blanked out, line breaks kept and one space for each character, so that the reader's lines
// and columns are the document's.
std::string objectInPlace(const std::string& text, size_t begin, size_t end)
{
    std::string blanked;
    blanked.reserve(end);
    for (size_t i = 0; i < begin; ++i) {
        if (text[i] == '\n')
            blanked += '\n';
        else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            blanked += ' ';
    }
    return blanked.append(text, begin, end - begin);
}

} // namespace

CardPick pickCard(const std::string& utf8, const wxString& port, const wxString& device, bool orOnly,
                  std::string& card, wxString& error)
{
    CardsReader reader(utf8);
    const bool read = Json::sax_parse(utf8, &reader);
    if (!reader.isCards())
        return CardPick::NotCards;
    if (!read) {
        error = reader.error() + "\n" + expectedJsonHint();
        return CardPick::NoData;
    }
    const std::vector<CardEntry>& cards = reader.cards();
    const CardEntry* chosen = nullptr;
    for (const CardEntry& entry : cards) {
        if ((!port.empty() && entry.port == port) || (!device.empty() && entry.device == device)) {
            chosen = &entry;
            break;
        }
    }
    if (!chosen && orOnly && cards.size() == 1)
        chosen = &cards.front();
    if (!chosen) {
        error = wxString::Format(_("it holds no card read on %s"), port.empty() ? device : port);
        return CardPick::NoSuchCard;
    }
    if (chosen->outputEnd == kNowhere) {
        error = wxString::Format(_("the card read on %s has no data: its read failed"),
                                 port.empty() ? device : port);
        return CardPick::NoData;
    }
    card = objectInPlace(utf8, chosen->outputBegin, chosen->outputEnd);
    return CardPick::Picked;
}
