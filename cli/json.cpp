/*
 * Builds a JSON text piece by piece in one string. Each value, key and opening bracket first
 * passes through separate(), which decides on the comma from a stack with one entry per open
 * container. Calls must come in document order, with a key before each object member and each
 * container closed by its matching end call.
 */
#include "cli/json.h"

namespace {

wxString quoted(const wxString& text)
{
    wxString out = "\"";
    for (const wxUniChar c : text) {
        switch (c.GetValue()) {
        case '"': out << "\\\""; break;
        case '\\': out << "\\\\"; break;
        case '\n': out << "\\n"; break;
        case '\r': out << "\\r"; break;
        case '\t': out << "\\t"; break;
        default:
            if (c.GetValue() < 0x20)
                out << wxString::Format("\\u%04x", static_cast<unsigned>(c.GetValue()));
            else
                out << c;
        }
    }
    return out << "\"";
}

} // namespace

void JsonWriter::separate()
{
    // A value right after its key takes no comma, as the key already wrote it. In {"a":1,"b":2}
    // only the key "b" adds one.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    // At the top level no container is open and nothing is written.
    if (!m_first.empty()) {
        if (!m_first.back())
            m_text << ',';
        m_first.back() = false;
    }
}

void JsonWriter::open(char bracket)
{
    separate();
    m_text << bracket;
    m_first.push_back(true);
}

void JsonWriter::close(char bracket)
{
    m_text << bracket;
    m_first.pop_back();
}

JsonWriter& JsonWriter::beginObject()
{
    open('{');
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    close('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    open('[');
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    close(']');
    return *this;
}

JsonWriter& JsonWriter::key(const char* name)
{
    separate();
    m_text << quoted(name) << ':';
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(const wxString& text)
{
    separate();
    m_text << quoted(text);
    return *this;
}

// Without this overload a string literal would convert to bool and print true.
JsonWriter& JsonWriter::value(const char* text)
{
    return value(wxString(text));
}

JsonWriter& JsonWriter::value(long long number)
{
    separate();
    m_text << wxString::Format("%lld", number);
    return *this;
}

JsonWriter& JsonWriter::value(bool flag)
{
    separate();
    m_text << (flag ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::null()
{
    separate();
    m_text << "null";
    return *this;
}

JsonWriter& JsonWriter::document(const wxString& json)
{
    separate();
    // Trims a copy, dropping the newline that text() appends.
    m_text << wxString(json).Trim();
    return *this;
}
