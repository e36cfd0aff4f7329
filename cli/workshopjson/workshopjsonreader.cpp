// The reader of the card's data that "write --from" takes (declared in workshopjson.h).
#include "cli/workshopjson/workshopjson.h"

#include "cli/workshopjson/fieldassignment.h"
#include "json/json.h"
#include "cli/workshopjson/workshopjsontext.h"

#include <wx/intl.h>

#include <algorithm>
#include <set>

namespace {

wxString notUtf8()
{
    return _("not UTF-8 text; \"varnocfg-cli read --json\" writes UTF-8");
}

// Follows the library's parse of the one object as its handler of parse events, and stops
// it at the first token that is not part of the object. Arrays, numbers, literals and any
// nesting beyond "fields" are refused where they begin, so hostile input cannot make it
// allocate beyond the text's size.
//
// The messages say where the text went wrong, which the library tells only with its own
// errors, and then after the character that broke a token rather than at its start. So the
// handler keeps its own place: the end of the last token it was told of. From there to the
// next token lie only spaces and at most one ":" or ",", which the library has checked.
class Reader
{
public:
    Reader(const std::string& text, WorkshopValues& values) : m_text(text), m_values(values) {}

    const wxString& error() const { return m_error; }

    bool start_object(size_t)
    {
        const size_t at = tokenStart();
        if (!valueFits(at, '{'))
            return false;
        m_at = at + 1;
        ++m_depth;
        m_place = Place::memberOrEnd;
        return true;
    }

    bool key(const std::string& name)
    {
        m_at = stringEnd(tokenStart());
        m_key = name;
        m_place = Place::colon;
        return true;
    }

    bool string(const std::string& value)
    {
        const size_t at = tokenStart();
        if (!valueFits(at, '"'))
            return false;
        m_at = stringEnd(at);
        m_place = Place::commaOrEnd;
        return m_depth == 1 || setField(value);
    }

    bool end_object()
    {
        m_at = tokenStart() + 1;
        m_place = Place::commaOrEnd;
        if (m_depth-- == 2)
            return !m_seen[1].empty() || fail(m_at, _("\"fields\" names no field: there is nothing to write"));
        const size_t more = m_text.find_first_not_of(kJsonSpace, m_at);
        if (more != std::string::npos)
            return fail(more, _("more text after the end of the object"));
        return m_seen[0].count("fields") || fail(m_text.size(), _("the object has no member \"fields\""));
    }

    // Values the object never holds.
    bool null() { return refuse(); }
    bool boolean(bool) { return refuse(); }
    bool number_integer(Json::number_integer_t) { return refuse(); }
    bool number_unsigned(Json::number_unsigned_t) { return refuse(); }
    bool number_float(Json::number_float_t, const std::string&) { return refuse(); }
    bool binary(Json::binary_t&) { return refuse(); }
    bool start_array(size_t) { return refuse(); }
    bool end_array() { return refuse(); }

    // `stop` counts the characters the library read, the one that broke the text among them.
    bool parse_error(size_t stop, const std::string&, const Json::exception&)
    {
        const size_t at = skipSpace(m_at);
        switch (m_place) {
        case Place::object:
            return failExpecting(at, expected('{'));
        case Place::memberOrEnd:
            return stringAt(at, stop - 1);
        case Place::colon:
            if (charAt(at) != ':')
                return failExpecting(at, expected(':'));
            if (!memberAccepted())
                return false;
            if (takesObject())
                return failExpecting(skipSpace(at + 1), expected('{'));
            return stringAt(skipSpace(at + 1), stop - 1);
        case Place::commaOrEnd:
            if (charAt(at) != ',')
                return failExpecting(at, expected('}'));
            return stringAt(skipSpace(at + 1), stop - 1);
        }
        return false;
    }

private:
    // What the library has read last, and so what it was looking for when it stopped.
    enum class Place { object, memberOrEnd, colon, commaOrEnd };

    bool refuse() { return valueFits(tokenStart(), 0); }

    // The object itself at the start, an object for "fields", a string anywhere else.
    bool takesObject() const { return m_depth == 0 || (m_depth == 1 && m_key == "fields"); }

    // A value begins at `at`: the member it belongs to is one the object takes, and the value
    // of the kind it takes. The character is looked at too: the library passes over a byte
    // order mark before the object, which this reader does not.
    bool valueFits(size_t at, char kind)
    {
        if (m_depth > 0 && !memberAccepted())
            return false;
        const char wanted = takesObject() ? '{' : '"';
        if (kind == wanted && charAt(at) == kind)
            return true;
        return fail(at, wanted == '{' ? expected('{') : _("expected a string"));
    }

    // Checked once the member's name and its colon have been read, before its value.
    bool memberAccepted()
    {
        const size_t afterColon = m_text.find(':', m_at) + 1;
        if (!m_seen[m_depth - 1].insert(m_key).second)
            return fail(afterColon, appearsTwiceMessage(m_key));
        if (m_depth == 1 && m_key != "fields" && m_key != "model" && m_key != "serial")
            return unknownMember(afterColon);
        return true;
    }

    bool setField(const std::string& value)
    {
        // FIELD=VALUE splits at the first "=", so a name holding one would set another field.
        if (m_key.find('=') != std::string::npos)
            return unknownMember(m_at);
        wxString problem;
        return parseFieldAssignment(wxString::FromUTF8(m_key) + "=" + wxString::FromUTF8(value.data(), value.size()),
                                    m_values, problem)
               || fail(m_at, problem);
    }

    bool unknownMember(size_t at)
    {
        return fail(at, wxString::Format(_("unknown member \"%s\""), wxString::FromUTF8(m_key)));
    }

    // A string was due at `at`; the library stopped reading at `stop`.
    bool stringAt(size_t at, size_t stop)
    {
        if (charAt(at) != '"')
            return failExpecting(at, _("expected a string"));
        const size_t escape = escapeHolding(at, stop);
        if (stop >= m_text.size() && (escape == std::string::npos || stop == escape + 1))
            return fail(m_text.size(), _("the text ends inside a string"));
        if (escape != std::string::npos)
            return fail(escape, _("a broken escape inside a string"));
        if (static_cast<unsigned char>(m_text[stop]) < 0x20)
            return fail(stop, _("a control character inside a string"));
        // The library also refuses forms that the check of the whole text lets through and
        // UTF-8 forbids: a surrogate, a code point above U+10FFFF, an overlong form. It stops
        // inside the sequence; the message names the sequence's first byte.
        while ((static_cast<unsigned char>(m_text[stop]) & 0xC0) == 0x80)
            --stop;
        return fail(stop, notUtf8());
    }

    // The backslash of the escape in the string from `at` that `stop` falls in, npos when it
    // falls in none. A surrogate pair is one escape: it is broken where its first half begins.
    size_t escapeHolding(size_t at, size_t stop) const
    {
        size_t escape = std::string::npos;
        for (size_t i = at + 1; i < stop; ++i) {
            if (m_text[i] != '\\')
                continue;
            const bool secondHalf = escape != std::string::npos && i == escape + 6 && highSurrogate(escape);
            if (!secondHalf)
                escape = i;
            ++i;
        }
        if (escape == std::string::npos)
            return escape;
        const size_t length = charAt(escape + 1) != 'u' ? 1 : highSurrogate(escape) ? 11 : 5;
        return stop <= escape + length ? escape : std::string::npos;
    }

    bool highSurrogate(size_t escape) const
    {
        const char first = charAt(escape + 2);
        const char second = charAt(escape + 3);
        return charAt(escape + 1) == 'u' && (first == 'd' || first == 'D')
               && std::string("89abAB").find(second) != std::string::npos;
    }

    size_t stringEnd(size_t at) const { return jsonStringEnd(m_text, at); }

    size_t tokenStart() const { return nextJsonToken(m_text, m_at); }

    size_t skipSpace(size_t from) const { return std::min(m_text.find_first_not_of(kJsonSpace, from), m_text.size()); }

    char charAt(size_t at) const { return at < m_text.size() ? m_text[at] : 0; }

    static wxString expected(char c) { return wxString::Format(_("expected \"%c\""), c); }

    // The message with where it went wrong.
    bool fail(size_t at, const wxString& message)
    {
        m_error = placedMessage(m_text, at, message);
        return false;
    }

    // What the library looked for at `at` is missing; at the end of the text, all that
    // follows is.
    bool failExpecting(size_t at, const wxString& message)
    {
        return fail(at, at < m_text.size() ? message : cutShortMessage());
    }

    const std::string& m_text;
    WorkshopValues& m_values;
    size_t m_at = 0;
    int m_depth = 0;
    Place m_place = Place::object;
    std::string m_key;
    std::set<std::string> m_seen[2]; // the members named in the object and in "fields"
    wxString m_error;
};

} // namespace

bool readWorkshopJson(const std::string& utf8, WorkshopValues& values, wxString& error)
{
    if (!utf8.empty() && wxString::FromUTF8(utf8.data(), utf8.size()).empty()) {
        error = notUtf8();
        return false;
    }
    if (utf8.find_first_not_of(kJsonSpace) == std::string::npos) {
        error = _("empty: no card's data in it");
        return false;
    }
    // Nothing is set unless the whole object is good.
    WorkshopValues read = values;
    Reader reader(utf8, read);
    if (!Json::sax_parse(utf8, &reader)) {
        error = reader.error() + "\n" + expectedJsonHint();
        return false;
    }
    values = read;
    return true;
}
