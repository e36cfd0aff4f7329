#pragma once
// The character each byte of a card value stands for. The cards were configured from
// Western Windows, whose 8-bit text is code page 1252: ISO 8859-1 except for 0x80-0x9F,
// where it puts the euro sign, curly quotes, dashes and a few letters. Those 27 bytes
// map to their code page 1252 characters; the five it leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) and every other byte stay ISO 8859-1. So every byte a card holds reads as
// one character and writes back as the same byte.

#include <cstdint>

// The character a received byte stands for.
uint32_t charFromWire(uint8_t byte);
// The byte for a character, or false when the set has none for it.
bool charToWire(uint32_t code, uint8_t& byte);
