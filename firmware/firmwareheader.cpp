#include "firmware/firmwareheader.h"

uint16_t FirmwareHeader::word(size_t offset) const
{
    return static_cast<uint16_t>(m_file[offset] | m_file[offset + 1] << 8);
}

uint32_t FirmwareHeader::imageSize() const
{
    return static_cast<uint32_t>(word(4)) | static_cast<uint32_t>(word(6)) << 16;
}

wxString FirmwareHeader::description() const
{
    // UTF-16LE code units; an odd last byte is ignored. A broken surrogate pair shows as
    // the replacement character rather than hiding the rest of the text.
    const uint8_t* text = m_file + imageOffset() - descriptionLength();
    const size_t units = descriptionLength() / 2u;
    wxString result;
    for (size_t i = 0; i < units; ++i) {
        const uint32_t unit = static_cast<uint32_t>(text[2 * i] | text[2 * i + 1] << 8);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units) {
            const uint32_t low = static_cast<uint32_t>(text[2 * i + 2] | text[2 * i + 3] << 8);
            if (low >= 0xDC00 && low < 0xE000) {
                result += wxUniChar(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        result += (unit >= 0xD800 && unit < 0xE000) ? wxUniChar(0xFFFD) : wxUniChar(unit);
    }
    return result;
}
