/*
 * Checks that charFromWire and charToWire undo each other for all 256 bytes, and that charToWire
 * returns false for a character without a byte. The set is code page 1252, in which the five
 * undefined bytes keep their own number as their code.
 */
#include "card/wirecharset.h"

#include <gtest/gtest.h>

TEST(WireCharset, EveryByteRoundTrips)
{
    for (uint32_t byte = 0; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        uint8_t back = 0;
        ASSERT_TRUE(charToWire(charFromWire(static_cast<uint8_t>(byte)), back));
        EXPECT_EQ(back, byte);
    }
}

TEST(WireCharset, NamedCharacters)
{
    const struct
    {
        const char* what;
        uint8_t byte;
        uint32_t code;
    } cases[] = {
        {"euro sign", 0x80, 0x20AC},
        {"left double quotation mark", 0x93, 0x201C},
        {"en dash", 0x96, 0x2013},
        {"Latin capital letter Y with diaeresis", 0x9F, 0x0178},
        {"undefined in code page 1252: stays itself", 0x81, 0x81},
        {"undefined", 0x8D, 0x8D},
        {"undefined", 0x8F, 0x8F},
        {"undefined", 0x90, 0x90},
        {"undefined", 0x9D, 0x9D},
        {"ASCII", 'A', 'A'},
        {"ISO 8859-1 above 0x9F", 0xE8, 0xE8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(charFromWire(c.byte), c.code);
        uint8_t byte = 0;
        ASSERT_TRUE(charToWire(c.code, byte));
        EXPECT_EQ(byte, c.byte);
    }
}

TEST(WireCharset, CharactersWithoutAByteAreRefused)
{
    // U+0080 and U+0093 are C1 controls whose bytes code page 1252 gives to other characters.
    for (const uint32_t code : {0x80u, 0x93u, 0x100u, 0x20ADu, 0x1F527u}) {
        SCOPED_TRACE(code);
        uint8_t byte = 0;
        // 0x100 would pass as byte 0 if the code were cut to eight bits, and 0x20AD is the
        // neighbour of the euro sign.
        EXPECT_FALSE(charToWire(code, byte));
    }
}
