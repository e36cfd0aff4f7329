#pragma once
// The --json output, built with nlohmann-json: ordered_json keeps the members in the order
// they are set, which is the order the output documents them in.

#include <nlohmann/json.hpp>
#include <wx/string.h>

using Json = nlohmann::ordered_json;

// A wxString is a JSON string of its UTF-8.
namespace nlohmann {
template <>
struct adl_serializer<wxString>
{
    template <typename BasicJson>
    static void to_json(BasicJson& json, const wxString& text)
    {
        json = text.utf8_string();
    }
};
} // namespace nlohmann

// A text, or null where it is empty (a fact not learnt).
inline Json textOrNull(const wxString& text)
{
    return text.empty() ? Json() : Json(text);
}

// The document on one line, without spaces, and a final newline.
wxString jsonText(const Json& document);
