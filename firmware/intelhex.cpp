/*
 * Turns Intel HEX text into a flat image in one pass over its lines. Each line is trimmed, decoded
 * to bytes, checked for length and checksum, and then acted on by its type. Address records set a
 * base that stays in force for the data records after them, so lines must be handled in file
 * order. The first bad line ends the read with a message, and the image may then hold the bytes of
 * earlier records.
 */
#include "firmware/intelhex.h"

#include <wx/intl.h>

namespace {

constexpr uint8_t kErased = 0xFF;

int hexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of one record line after its colon; false when it is not pairs of hex digits.
bool decodeRecord(const uint8_t* begin, const uint8_t* end, std::vector<uint8_t>& bytes)
{
    // The vector is reused from line to line, so the previous record's bytes have to go first.
    bytes.clear();
    if ((end - begin) % 2 != 0)
        return false;
    for (const uint8_t* p = begin; p < end; p += 2) {
        const int high = hexDigit(p[0]);
        const int low = hexDigit(p[1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

} // namespace

bool readIntelHex(const std::vector<uint8_t>& text, size_t limit, std::vector<uint8_t>& image, wxString& error)
{
    image.clear();
    uint64_t base = 0;
    bool ended = false;
    bool anyData = false;
    int lineNumber = 0;
    std::vector<uint8_t> record;
    // Which bytes a record has given: a later record may repeat a byte, never change it,
    // or the image would depend on the order the tool wrote its records in.
    std::vector<bool> given;

    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        while (end < text.size() && text[end] != '\n')
            ++end;
        // For a last line without a newline this is one past the text's size, which still ends the
        // loop.
        const size_t next = end + 1;
        ++lineNumber;
        while (end > at && (text[end - 1] == '\r' || text[end - 1] == ' ' || text[end - 1] == '\t'))
            --end;
        const uint8_t* line = text.data() + at;
        const size_t length = end - at;
        // Moves on before the blank-line test, because the continue would otherwise visit the same
        // line for ever.
        at = next;
        if (length == 0)
            continue;
        if (ended) {
            error = wxString::Format(_("line %d: a record after the end-of-file record"), lineNumber);
            return false;
        }
        // Five bytes is the least a record can have: count, two address bytes, type and checksum.
        // The order of the tests matters, as record[0] may be read only once the record is known
        // not to be empty.
        if (line[0] != ':' || !decodeRecord(line + 1, line + length, record) || record.size() < 5 ||
            record.size() != size_t(record[0]) + 5) {
            error = wxString::Format(_("line %d: not an Intel HEX record"), lineNumber);
            return false;
        }
        // The checksum byte makes the sum of the whole record 0 modulo 256: in :00000001FF, 0x01 +
        // 0xFF is 0x100, which leaves 0.
        uint8_t sum = 0;
        for (uint8_t b : record)
            sum = static_cast<uint8_t>(sum + b);
        if (sum != 0) {
            error = wxString::Format(_("line %d: the checksum does not match"), lineNumber);
            return false;
        }
        const size_t count = record[0];
        const uint32_t offset = static_cast<uint32_t>(record[1] << 8 | record[2]);
        const uint8_t type = record[3];
        const uint8_t* data = record.data() + 4;
        switch (type) {
        case 0x00: {
            // In 64 bits the sum cannot wrap: the highest base, 0xFFFF0000, plus offset and count
            // can pass 32 bits and would then slip under the limit.
            const uint64_t address = base + offset;
            if (address + count > limit) {
                error = wxString::Format(_("line %d: data at address 0x%llX lies beyond the %llu bytes a "
                                           "firmware file can hold"),
                                         lineNumber, static_cast<unsigned long long>(address),
                                         static_cast<unsigned long long>(limit));
                return false;
            }
            // The image grows only when a record reaches past its end, and the given flags grow
            // with it so that both share one index. Records may come in any address order.
            if (image.size() < address + count) {
                image.resize(static_cast<size_t>(address + count), kErased);
                given.resize(image.size(), false);
            }
            for (size_t i = 0; i < count; ++i) {
                const size_t byte = static_cast<size_t>(address) + i;
                if (given[byte] && image[byte] != data[i]) {
                    error = wxString::Format(_("line %d: the byte at address 0x%llX differs from the one an "
                                               "earlier record gave"),
                                             lineNumber, static_cast<unsigned long long>(byte));
                    return false;
                }
                image[byte] = data[i];
                given[byte] = true;
            }
            // A data record with a count of 0 is valid but does not make the file one that holds
            // data.
            anyData = anyData || count > 0;
            break;
        }
        case 0x01:
            ended = true;
            break;
        case 0x02:
        case 0x04:
            // Exactly two data bytes are needed before data[0] and data[1] are read below; with
            // fewer, those would reach the checksum or lie past the record.
            if (count != 2) {
                error = wxString::Format(_("line %d: not an Intel HEX record"), lineNumber);
                return false;
            }
            // The new base replaces the old one. A type 02 value of 0x1000 shifted by 4 and a type
            // 04 value of 0x0001 shifted by 16 both give 0x10000.
            base = static_cast<uint64_t>(data[0] << 8 | data[1]) << (type == 0x02 ? 4 : 16);
            break;
        case 0x03:
        case 0x05:
            break;
        default:
            error = wxString::Format(_("line %d: record type %02X is not part of Intel HEX"), lineNumber,
                                     unsigned(type));
            return false;
        }
    }
    if (!ended) {
        error = _("the end-of-file record is missing: the file may be cut short");
        return false;
    }
    if (!anyData) {
        error = _("the file holds no data");
        return false;
    }
    return true;
}
