/*
 * Advances one running register through a 256-entry table; init must come first, because with the
 * zero-filled table the register stays 0, which reads as intact.
 */
#include "firmware/crcengine.h"

void CrcEngine::init(uint32_t polynomial, uint32_t initial)
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t entry = i;
        for (int bit = 0; bit < 8; ++bit)
            entry = (entry & 1u) ? (entry >> 1) ^ polynomial : entry >> 1;
        m_table[i] = entry;
    }
    m_register = initial;
}

void CrcEngine::update(const uint8_t* bytes, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        m_register = (m_register >> 8) ^ m_table[(m_register ^ bytes[i]) & 0xFFu];
}
