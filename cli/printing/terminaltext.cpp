#include "cli/printing/terminaltext.h"

// Makes control characters harmless to a terminal by spelling them out in hex: ESC becomes the
// four characters \x1B. Line feeds and tabs are escaped too, so layout must be added after this
// call.
wxString visibleText(const wxString& text)
{
    wxString shown;
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            shown << wxString::Format("\\x%02X", unsigned(code));
        else
            shown << c;
    }
    return shown;
}

wxString visibleBytes(const std::string& bytes)
{
    wxString shown;
    for (const char c : bytes) {
        // Through unsigned char, since a plain char may be signed and 0xE9 would then compare as a
        // negative number.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F)
            shown << static_cast<char>(byte);
        else
            shown << wxString::Format("\\x%02X", unsigned(byte));
    }
    return shown;
}
