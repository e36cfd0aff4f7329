#include "card/wirecharset.h"

namespace {

// Code page 1252 for 0x80-0x9F; 0 where it defines no character.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,      // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178, // 0x98
};

bool inHighControls(uint32_t code)
{
    return code >= 0x80 && code <= 0x9F;
}

} // namespace

uint32_t charFromWire(uint8_t byte)
{
    if (inHighControls(byte) && kHighControls[byte - 0x80] != 0)
        return kHighControls[byte - 0x80];
    return byte;
}

bool charToWire(uint32_t code, uint8_t& byte)
{
    // A C1 control stands for its own byte only where code page 1252 leaves that byte
    // undefined; the others are spelled as the characters they show.
    if (code < 0x100 && !(inHighControls(code) && kHighControls[code - 0x80] != 0)) {
        byte = static_cast<uint8_t>(code);
        return true;
    }
    for (uint32_t i = 0; i < 32; ++i) {
        if (kHighControls[i] != 0 && kHighControls[i] == code) {
            byte = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}
