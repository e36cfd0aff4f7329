#pragma once
// The application CRC a packed firmware file carries in its header, computed the way the
// card's bootloader checks the programmed section: CRC-24/OpenPGP (polynomial 0x864CFB,
// start 0xB704CE, not reflected, no final XOR) over the image without its trailing 0xFF
// bytes, most significant byte first. Erased flash reads 0xFF, so leaving those bytes out
// makes the CRC of an image equal that of the whole application section after programming,
// whatever the section's size.

#include <array>
#include <cstddef>
#include <cstdint>

std::array<uint8_t, 3> applicationCrc(const uint8_t* image, size_t size);
