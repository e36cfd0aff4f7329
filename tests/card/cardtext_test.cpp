/*
 * Follows text on its way to the card. composedText joins a letter and a separately typed accent
 * where the card's character set has the pair as one character, charactersCardCannotHold names
 * what still lies outside the set, and valueToWire yields the bytes. Literals are UTF-8, so two
 * small helpers convert to and from wxString around each check.
 */
#include "card/cardprotocol.h"
#include "card/cardtext.h"
#include "card/wirecharset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

wxString text(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

} // namespace

// Whatever the card holds, it holds as typed: composition changes none of its characters.
TEST(CardText, EveryCharacterOfTheCardStaysAsItIs)
{
    // The counter is wider than a byte so that it can pass 0xFF and end the loop; a uint8_t would
    // wrap to 0. Bytes below 0x20 are left out because controls can be refused, as 0x02 and 0x03
    // are in the table below.
    for (uint32_t byte = 0x20; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const wxString one(wxUniChar(charFromWire(static_cast<uint8_t>(byte))));
        EXPECT_EQ(composedText(one), one);
        EXPECT_TRUE(charactersCardCannotHold(one).empty());
    }
}

TEST(CardText, ComposesWhatTheCardHoldsAndNamesWhatItCannot)
{
    const struct
    {
        const char* what;
        // A literal is split where the letter after an escape is itself a hex digit: "\xB3" "d"
        // written as one would be read as the single escape \xB3d.
        const char* typed;
        const char* composed;
        // In order of first appearance, without repeats and in composed form: a with diaeresis and
        // cedilla is named as U+00E4 plus the cedilla.
        std::vector<std::string> refused;
    } cases[] = {
        {"grave typed apart", "Citta\xCC\x80", "Citt\xC3\xA0", {}},
        {"every accent of the set", "A\xCC\x8A n\xCC\x83 c\xCC\xA7 y\xCC\x88 S\xCC\x8C Y\xCC\x88",
         "\xC3\x85 \xC3\xB1 \xC3\xA7 \xC3\xBF \xC5\xA0 \xC5\xB8", {}},
        {"Angstrom and Kelvin signs", "\xE2\x84\xAB \xE2\x84\xAA", "\xC3\x85 K", {}},
        {"tone mark for the acute", "e\xCD\x81", "\xC3\xA9", {}},
        {"outside the set, precomposed", "\xC5\x81\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\xB3" "d\xC5\xBA",
         {"\xC5\x81", "\xC5\xBA"}},
        {"outside the set, typed apart: named as seen", "z\xCC\x81", "z\xCC\x81", {"z\xCC\x81"}},
        {"two accents on one letter", "a\xCC\x88\xCC\xA7", "\xC3\xA4\xCC\xA7", {"\xC3\xA4\xCC\xA7"}},
        {"an accent on nothing", "\xCC\x80x", "\xCC\x80x", {"\xCC\x80"}},
        {"Cyrillic, each once", "\xD0\x9C\xD0\xB0\xD0\x9C", "\xD0\x9C\xD0\xB0\xD0\x9C", {"\xD0\x9C", "\xD0\xB0"}},
        {"an emoji sequence is one", "ok \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA7\xF0\x9F\x8F\xBD!",
         "ok \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA7\xF0\x9F\x8F\xBD!",
         {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA7\xF0\x9F\x8F\xBD"}},
        {"frame bytes", "a\x02" "b\x03", "a\x02" "b\x03", {"\x02", "\x03"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8(composedText(text(c.typed))), c.composed);
        std::vector<std::string> refused;
        for (const wxString& character : charactersCardCannotHold(text(c.typed)))
            refused.push_back(utf8(character));
        EXPECT_EQ(refused, c.refused);
    }
}

TEST(CardText, AnAccentTypedApartGoesOutAsTheCardsOneByte)
{
    // Six characters become five bytes: e and U+0300 compose to U+00E8, which the card holds as
    // 0xE8. valueToWire composes by itself, so the caller passes the text as typed.
    EXPECT_EQ(valueToWire(text("Caffe\xCC\x80")), (std::vector<uint8_t>{'C', 'a', 'f', 'f', 0xE8}));
}
