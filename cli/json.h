#pragma once
// A small JSON writer for the --json output: objects, arrays, strings, numbers, booleans
// and null, written in order, commas and escapes taken care of.

#include <wx/string.h>

#include <vector>

class JsonWriter
{
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    // The name of the next member of the current object.
    JsonWriter& key(const char* name);
    JsonWriter& value(const wxString& text);
    JsonWriter& value(const char* text);
    JsonWriter& value(long long number);
    JsonWriter& value(bool flag);
    JsonWriter& null();
    // A value that is already a JSON document (another writer's text).
    JsonWriter& document(const wxString& json);

    // The document with a final newline.
    wxString text() const { return m_text + "\n"; }

private:
    void separate();
    void open(char bracket);
    void close(char bracket);

    wxString m_text;
    std::vector<bool> m_first; // per open container: nothing written in it yet
    bool m_afterKey = false;
};
