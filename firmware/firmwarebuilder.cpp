/*
 * Serialises a header, a description and an image into one byte vector, low byte first.
 * buildFirmwareFile appends the fields strictly in file order, so a field's offset is simply the
 * number of bytes pushed before it. The check comes last because it covers everything ahead of it.
 */
#include "firmware/firmwarebuilder.h"

#include "firmware/crcengine.h"
#include "firmware/firmwareheader.h"

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    put16(out, value & 0xFFFFu);
    put16(out, value >> 16);
}

} // namespace

std::vector<uint8_t> utf16le(const wxString& text)
{
    std::vector<uint8_t> bytes;
    for (wxUniChar c : text) {
        const uint32_t code = c.GetValue();
        if (code >= 0x10000) {
            // A code point of 0x1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D
            // and its lower ten, 0x200, give 0xDE00.
            put16(bytes, 0xD800 + ((code - 0x10000) >> 10));
            put16(bytes, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            put16(bytes, code);
        }
    }
    return bytes;
}

bool buildFirmwareFile(const FirmwareContents& contents, std::vector<uint8_t>& file)
{
    const std::vector<uint8_t> description = utf16le(contents.description);
    // Nothing has touched the output yet, so a refusal leaves the caller's bytes as they were. The
    // description limit also keeps imageOffset at 275 or less, well within its 16 bits.
    if (description.size() > maximumDescriptionBytes || contents.image.size() > UINT32_MAX)
        return false;
    const uint32_t imageOffset = static_cast<uint32_t>(FirmwareHeader::size + description.size());

    file.clear();
    put16(file, contents.headerVersion);
    put16(file, imageOffset);
    put32(file, static_cast<uint32_t>(contents.image.size()));
    file.insert(file.end(), contents.deviceSignature.begin(), contents.deviceSignature.end());
    file.insert(file.end(), 4, 0x00);
    put16(file, contents.pageSize);
    file.insert(file.end(), contents.applicationCRC.begin(), contents.applicationCRC.end());
    file.push_back(static_cast<uint8_t>(description.size()));
    file.insert(file.end(), description.begin(), description.end());
    file.insert(file.end(), contents.image.begin(), contents.image.end());
    appendFileCheck(file);
    return true;
}

void appendFileCheck(std::vector<uint8_t>& file)
{
    CrcEngine crc;
    crc.init(CrcEngine::jamPolynomial, CrcEngine::jamInitial);
    crc.update(file.data(), file.size());
    put32(file, crc.value());
}
