/*
 * Brings text into the composed form in which it is counted and sent, and names the characters
 * that have no place in a card value. Both public functions start from composedCodes, which
 * decodes the string into whole code points by way of UTF-8, replaces singletons and joins an
 * accent to the letter before it. composedText then encodes the result again, while
 * charactersCardCannotHold groups it into characters as displayed and tests their code points
 * against the wire set. The tables are constant and nothing is kept between calls.
 */
#include "card/cardtext.h"

#include "card/wirecharset.h"

#include <string>

namespace {

struct Composition
{
    char32_t letter;
    char32_t accent;
    char32_t composed;
};

// Unicode's canonical compositions whose result the card holds: a Latin letter and one
// accent; sorted by letter, then accent.
constexpr Composition kCompositions[] = {
    {0x41, 0x0300, 0x00C0}, {0x41, 0x0301, 0x00C1}, {0x41, 0x0302, 0x00C2}, {0x41, 0x0303, 0x00C3},
    {0x41, 0x0308, 0x00C4}, {0x41, 0x030A, 0x00C5}, {0x43, 0x0327, 0x00C7}, {0x45, 0x0300, 0x00C8},
    {0x45, 0x0301, 0x00C9}, {0x45, 0x0302, 0x00CA}, {0x45, 0x0308, 0x00CB}, {0x49, 0x0300, 0x00CC},
    {0x49, 0x0301, 0x00CD}, {0x49, 0x0302, 0x00CE}, {0x49, 0x0308, 0x00CF}, {0x4E, 0x0303, 0x00D1},
    {0x4F, 0x0300, 0x00D2}, {0x4F, 0x0301, 0x00D3}, {0x4F, 0x0302, 0x00D4}, {0x4F, 0x0303, 0x00D5},
    {0x4F, 0x0308, 0x00D6}, {0x53, 0x030C, 0x0160}, {0x55, 0x0300, 0x00D9}, {0x55, 0x0301, 0x00DA},
    {0x55, 0x0302, 0x00DB}, {0x55, 0x0308, 0x00DC}, {0x59, 0x0301, 0x00DD}, {0x59, 0x0308, 0x0178},
    {0x5A, 0x030C, 0x017D}, {0x61, 0x0300, 0x00E0}, {0x61, 0x0301, 0x00E1}, {0x61, 0x0302, 0x00E2},
    {0x61, 0x0303, 0x00E3}, {0x61, 0x0308, 0x00E4}, {0x61, 0x030A, 0x00E5}, {0x63, 0x0327, 0x00E7},
    {0x65, 0x0300, 0x00E8}, {0x65, 0x0301, 0x00E9}, {0x65, 0x0302, 0x00EA}, {0x65, 0x0308, 0x00EB},
    {0x69, 0x0300, 0x00EC}, {0x69, 0x0301, 0x00ED}, {0x69, 0x0302, 0x00EE}, {0x69, 0x0308, 0x00EF},
    {0x6E, 0x0303, 0x00F1}, {0x6F, 0x0300, 0x00F2}, {0x6F, 0x0301, 0x00F3}, {0x6F, 0x0302, 0x00F4},
    {0x6F, 0x0303, 0x00F5}, {0x6F, 0x0308, 0x00F6}, {0x73, 0x030C, 0x0161}, {0x75, 0x0300, 0x00F9},
    {0x75, 0x0301, 0x00FA}, {0x75, 0x0302, 0x00FB}, {0x75, 0x0308, 0x00FC}, {0x79, 0x0301, 0x00FD},
    {0x79, 0x0308, 0x00FF}, {0x7A, 0x030C, 0x017E},
};

// Characters that NFC replaces by another, where that one is in the card's set or is an
// accent of the table above.
constexpr char32_t kSingletons[][2] = {
    {0x0340, 0x0300}, {0x0341, 0x0301}, {0x037E, 0x003B}, {0x0387, 0x00B7},
    {0x1FEF, 0x0060}, {0x1FFD, 0x00B4}, {0x212A, 0x004B}, {0x212B, 0x00C5},
};

// charToWire takes both as ordinary bytes below 0x100, so holds has to rule them out itself.
constexpr char32_t kStx = 0x02;
constexpr char32_t kEtx = 0x03;

// Has to run before compose, so that a replaced accent can still join its letter: U+0341 becomes
// U+0301, which after "e" gives U+00E9.
char32_t withoutSingleton(char32_t code)
{
    for (const auto& singleton : kSingletons)
        if (singleton[0] == code)
            return singleton[1];
    return code;
}

// Writes composed only on a match. The search is linear and does not depend on the order of the
// table.
bool compose(char32_t letter, char32_t accent, char32_t& composed)
{
    for (const Composition& c : kCompositions) {
        if (c.letter == letter && c.accent == accent) {
            composed = c.composed;
            return true;
        }
    }
    return false;
}

// What is shown together with the character before it: combining marks, variation
// selectors, the zero-width joiner and the character it joins, emoji skin tones and tags.
bool attaches(char32_t code)
{
    return (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF)
           || (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF)
           || (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xFE20 && code <= 0xFE2F) || code == 0x200D
           || (code >= 0x1F3FB && code <= 0x1F3FF) || (code >= 0xE0000 && code <= 0xE01EF);
}

// Code points through UTF-8, so that characters beyond the 16-bit plane are whole on
// every platform, whatever width the string's units have.
std::u32string codePoints(const wxString& text)
{
    const std::string utf8 = text.utf8_string();
    std::u32string codes;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length, and 0x7F >> length masks its payload bits. For "ź", 0xC5
        // 0xBA: the length is 2, 0xC5 & 0x1F is 5, and (5 << 6) | 0x3A gives 0x17A.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        // The second bound keeps a sequence cut short by the end of the string from being read
        // past it.
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

wxString textOf(const std::u32string& codes)
{
    std::string utf8;
    for (const char32_t code : codes) {
        // The reverse of codePoints: U+00E9 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes 0xC3 0xA9.
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return wxString::FromUTF8(utf8);
}

std::u32string composedCodes(const wxString& text)
{
    std::u32string composed;
    for (char32_t code : codePoints(text)) {
        code = withoutSingleton(code);
        char32_t together = 0;
        // An accent is tried against the last code already stored, so one that opens the text
        // stays on its own. A composed letter is not a letter of the table, so a second accent
        // stays separate: "e", U+0301, U+0301 gives U+00E9 and U+0301.
        if (!composed.empty() && compose(composed.back(), code, together))
            composed.back() = together;
        else
            composed.push_back(code);
    }
    return composed;
}

bool holds(char32_t code)
{
    uint8_t byte = 0;
    return code != kStx && code != kEtx && charToWire(static_cast<uint32_t>(code), byte);
}

} // namespace

wxString composedText(const wxString& text)
{
    return textOf(composedCodes(text));
}

std::vector<wxString> charactersCardCannotHold(const wxString& text)
{
    const std::u32string codes = composedCodes(text);
    std::vector<wxString> refused;
    for (size_t i = 0; i < codes.size();) {
        // The character as shown: it and what attaches to it (a joiner takes the next one too).
        size_t end = i + 1;
        // The code point at i opens a group even if it is itself a mark, so the outer loop moves
        // on by at least one each time.
        while (end < codes.size() && (attaches(codes[end]) || codes[end - 1] == 0x200D))
            ++end;
        // One code point outside the set refuses the whole group: "z" alone is held, but "z" with
        // U+0301 has no entry in the table and the accent has no byte, so both are named together.
        bool held = true;
        for (size_t k = i; k < end; ++k)
            held = held && holds(codes[k]);
        if (!held) {
            const wxString shown = textOf(codes.substr(i, end - i));
            bool named = false;
            for (const wxString& earlier : refused)
                named = named || earlier == shown;
            if (!named)
                refused.push_back(shown);
        }
        i = end;
    }
    return refused;
}
