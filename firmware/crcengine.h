#pragma once
// Table-driven CRC-32 over a reflected polynomial. Firmware files are protected with
// CRC-32/JAMCRC (0xEDB88320, start 0xFFFFFFFF, no final XOR): running it over a whole
// file, its four check bytes included, leaves the register at 0 when the file is intact.

#include <cstddef>
#include <cstdint>

class CrcEngine
{
public:
    static constexpr uint32_t jamPolynomial = 0xEDB88320u;
    static constexpr uint32_t jamInitial = 0xFFFFFFFFu;

    // Builds the table for the reflected polynomial and sets the register to the start value.
    void init(uint32_t polynomial, uint32_t initial);
    void update(const uint8_t* bytes, size_t length);
    uint32_t value() const { return m_register; }

private:
    uint32_t m_table[256] = {};
    uint32_t m_register = 0;
};
