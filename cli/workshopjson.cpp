#include "cli/workshopjson.h"

#include "cli/fieldassignment.h"
#include "cli/json.h"

#include <wx/intl.h>

#include <set>

wxString workshopJson(const wxString& model, const wxString& serial, const WorkshopFields& fields)
{
    JsonWriter json;
    json.beginObject().key("model").value(model).key("serial").value(serial).key("fields").beginObject();
    for (size_t i = 0; i < kWorkshopFieldCount; ++i)
        json.key(workshopFieldName(i)).value(fields[i]);
    return json.endObject().endObject().text();
}

namespace {

// A strict reader of the one object: no numbers, arrays or literals, no nesting beyond
// "fields", so hostile input cannot make it recurse or allocate beyond the text's size.
class Reader
{
public:
    explicit Reader(const std::string& text) : m_text(text) {}

    bool read(WorkshopValues& values)
    {
        if (!expect('{'))
            return false;
        std::set<std::string> seen;
        bool more = !closes('}');
        while (more) {
            std::string name;
            if (!memberName(name, seen))
                return false;
            if (name == "fields") {
                if (!fields(values))
                    return false;
            } else if (name == "model" || name == "serial") {
                std::string ignored;
                if (!string(ignored))
                    return false;
            } else {
                return unknownMember(name);
            }
            if (!next('}', more))
                return false;
        }
        skipSpace();
        if (m_at != m_text.size())
            return fail(_("more text after the end of the object"));
        if (!seen.count("fields"))
            return fail(_("the object has no member \"fields\""));
        return true;
    }

    const wxString& error() const { return m_error; }

private:
    bool fields(WorkshopValues& values)
    {
        if (!expect('{'))
            return false;
        std::set<std::string> seen;
        bool more = !closes('}');
        if (!more)
            return fail(_("\"fields\" names no field: there is nothing to write"));
        while (more) {
            std::string name;
            std::string value;
            if (!memberName(name, seen) || !string(value))
                return false;
            // FIELD=VALUE splits at the first "=", so a name holding one would set another field.
            if (name.find('=') != std::string::npos)
                return unknownMember(name);
            wxString problem;
            if (!parseFieldAssignment(wxString::FromUTF8(name) + "=" + wxString::FromUTF8(value.data(), value.size()),
                                      values, problem))
                return fail(problem);
            if (!next('}', more))
                return false;
        }
        return true;
    }

    bool memberName(std::string& name, std::set<std::string>& seen)
    {
        if (!string(name) || !expect(':'))
            return false;
        if (!seen.insert(name).second)
            return fail(wxString::Format(_("\"%s\" appears twice"), wxString::FromUTF8(name)));
        return true;
    }

    // After a member: a comma and another member, or the closing bracket.
    bool next(char closing, bool& more)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == ',') {
            ++m_at;
            more = true;
            return true;
        }
        more = false;
        return expect(closing);
    }

    bool unknownMember(const std::string& name)
    {
        return fail(wxString::Format(_("unknown member \"%s\""), wxString::FromUTF8(name)));
    }

    bool closes(char bracket)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == bracket) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool expect(char c)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return fail(wxString::Format(_("expected \"%c\""), c));
    }

    // A string, its escapes resolved, as UTF-8.
    bool string(std::string& out)
    {
        skipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != '"')
            return fail(_("expected a string"));
        ++m_at;
        out.clear();
        while (m_at < m_text.size()) {
            const unsigned char c = static_cast<unsigned char>(m_text[m_at]);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20)
                return fail(_("a control character inside a string"));
            if (c != '\\') {
                out += static_cast<char>(c);
                ++m_at;
                continue;
            }
            if (!escape(out))
                return false;
        }
        return fail(_("the text ends inside a string"));
    }

    bool escape(std::string& out)
    {
        const size_t start = m_at++;
        if (m_at >= m_text.size())
            return fail(_("the text ends inside a string"));
        const char kind = m_text[m_at++];
        switch (kind) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default:
            m_at = start;
            return fail(_("a broken escape inside a string"));
        }
        unsigned code = 0;
        if (!hex4(code))
            return failAt(start, _("a broken escape inside a string"));
        if (code >= 0xDC00 && code <= 0xDFFF)
            return failAt(start, _("a broken escape inside a string"));
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            const bool paired = m_text.compare(m_at, 2, "\\u") == 0;
            m_at += 2;
            if (!paired || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                return failAt(start, _("a broken escape inside a string"));
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    bool hex4(unsigned& code)
    {
        if (m_text.size() - m_at < 4)
            return false;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    static void appendUtf8(std::string& out, unsigned code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    void skipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\n'
                                        || m_text[m_at] == '\r'))
            ++m_at;
    }

    bool failAt(size_t at, const wxString& message)
    {
        m_at = at;
        return fail(message);
    }

    // The message with where it went wrong, counted as an editor counts.
    bool fail(const wxString& message)
    {
        size_t line = 1;
        size_t column = 1;
        for (size_t i = 0; i < m_at && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(m_text[i]) & 0xC0) != 0x80) {
                ++column;
            }
        }
        m_error = wxString::Format(_("line %zu, column %zu: %s"), line, column, message);
        return false;
    }

    const std::string& m_text;
    size_t m_at = 0;
    wxString m_error;
};

} // namespace

bool readWorkshopJson(const std::string& utf8, WorkshopValues& values, wxString& error)
{
    if (!utf8.empty() && wxString::FromUTF8(utf8.data(), utf8.size()).empty()) {
        error = _("not UTF-8 text; \"varnocfg-cli read --json\" writes UTF-8");
        return false;
    }
    if (utf8.find_first_not_of(" \t\r\n") == std::string::npos) {
        error = _("empty: no card's data in it");
        return false;
    }
    // Nothing is set unless the whole object is good.
    WorkshopValues read = values;
    Reader reader(utf8);
    if (!reader.read(read)) {
        error = reader.error() + "\n" + _("Expected the JSON that \"varnocfg-cli read --json\" prints.");
        return false;
    }
    values = read;
    return true;
}
