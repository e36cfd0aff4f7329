/*
 * Computes a 24-bit CRC one byte at a time from a 256-entry table, which is built on the first
 * call and reused by later ones.
 */
#include "firmware/applicationcrc.h"

namespace {

constexpr uint32_t polynomial = 0x864CFB;
constexpr uint32_t initial = 0xB704CE;
constexpr uint8_t erased = 0xFF;

// One entry per leading byte: the register's top byte shifted through all eight steps.
std::array<uint32_t, 256> makeTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t value = byte << 16;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x800000) ? ((value << 1) ^ polynomial) : (value << 1);
        // The shifts push bits above bit 23; the mask keeps each entry 24 bits wide.
        table[byte] = value & 0xFFFFFF;
    }
    return table;
}

} // namespace

std::array<uint8_t, 3> applicationCrc(const uint8_t* image, size_t size)
{
    static const std::array<uint32_t, 256> table = makeTable();
    // An empty or all-0xFF image shrinks to size 0 and yields the start value, B7 04 CE.
    while (size > 0 && image[size - 1] == erased)
        --size;
    uint32_t crc = initial;
    for (size_t i = 0; i < size; ++i)
        crc = ((crc << 8) ^ table[((crc >> 16) ^ image[i]) & 0xFF]) & 0xFFFFFF;
    return {static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)};
}
