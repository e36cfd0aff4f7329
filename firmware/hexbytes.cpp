/*
 * Turns bytes into hex text in their order, two digits each; a count of 0 gives an empty text.
 */
#include "firmware/hexbytes.h"

wxString hexBytes(const uint8_t* bytes, size_t count)
{
    wxString text;
    for (size_t i = 0; i < count; ++i)
        text << (i ? " " : "") << wxString::Format("%02X", unsigned(bytes[i]));
    return text;
}

std::string hexDigits(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        // High half first: 0x1E gives 1, then e.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}
