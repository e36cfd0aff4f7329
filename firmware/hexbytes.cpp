#include "firmware/hexbytes.h"

wxString hexBytes(const uint8_t* bytes, size_t count)
{
    wxString text;
    for (size_t i = 0; i < count; ++i)
        text << (i ? " " : "") << wxString::Format("%02X", unsigned(bytes[i]));
    return text;
}
