/*
 * Names a reply byte for display: 0x4E gives 'N', while 0x02 and 0x7F come out in hex.
 */
#include "card/replybyte.h"

wxString replyByteText(uint8_t byte)
{
    if (byte == 0x06)
        return "ACK";
    if (byte == 0x15)
        return "NAK";
    return byte >= 0x20 && byte < 0x7F ? wxString::Format("'%c'", wxUniChar(byte))
                                       : wxString::Format("0x%02X", unsigned(byte));
}
