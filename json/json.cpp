#include "json/json.h"

wxString jsonText(const Json& document)
{
    // A text that is no UTF-8 (a Windows file name holding half a surrogate pair) gets a
    // replacement character rather than ending the program with an exception.
    std::string text = document.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The library writes backspace and form feed as \b and \f; the output has always given
    // them as \u0008 and \u000c, as every other control character, and saved outputs and
    // the scripts that compare them stay valid. Outside strings the text holds no backslash,
    // and inside one each begins an escape of two characters or more.
    for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 2)) {
        if (text[at + 1] == 'b')
            text.replace(at, 2, "\\u0008");
        else if (text[at + 1] == 'f')
            text.replace(at, 2, "\\u000c");
    }
    return wxString::FromUTF8(text + "\n");
}
