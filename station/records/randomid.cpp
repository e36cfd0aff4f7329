/*
 * Draws sixteen random bytes, sets the six bits that mark a version 4 UUID and writes the result
 * in hex groups.
 */
#include "station/records/randomid.h"

#include "firmware/hexbytes.h"

#include <cstdint>
#include <random>

wxString randomUuid()
{
    std::random_device source;
    uint8_t bits[16];
    for (size_t k = 0; k < sizeof bits; k += 4) {
        const uint32_t word = source();
        for (size_t b = 0; b < 4; ++b)
            bits[k + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    // RFC 4122: the version in the high nibble of byte 6, the variant 10 in byte 8.
    bits[6] = static_cast<uint8_t>((bits[6] & 0x0F) | 0x40);
    // 0xFF becomes 0xBF: the low six bits stay random.
    bits[8] = static_cast<uint8_t>((bits[8] & 0x3F) | 0x80);
    // Two digits a byte make 32, cut into 8, 4, 4, 4 and 12.
    const std::string hex = hexDigits(bits, sizeof bits);
    return wxString(hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-"
                    + hex.substr(20));
}
