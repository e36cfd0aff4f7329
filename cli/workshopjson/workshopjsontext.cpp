#include "cli/workshopjson/workshopjsontext.h"

#include <wx/intl.h>

size_t nextJsonToken(const std::string& text, size_t from)
{
    return text.find_first_not_of(" \t\r\n:,", from);
}

size_t jsonStringEnd(const std::string& text, size_t at)
{
    size_t i = at + 1;
    while (text[i] != '"')
        i += text[i] == '\\' ? 2 : 1;
    return i + 1;
}

wxString placedMessage(const std::string& text, size_t at, const wxString& message)
{
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return wxString::Format(_("line %zu, column %zu: %s"), line, column, message);
}

wxString cutShortMessage()
{
    return _("cut short: the text ends before the document does");
}

wxString appearsTwiceMessage(const std::string& member)
{
    return wxString::Format(_("\"%s\" appears twice"), wxString::FromUTF8(member));
}

wxString expectedJsonHint()
{
    return _("Expected the JSON that \"varnocfg-cli read --json\" prints.");
}
