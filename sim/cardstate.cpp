/*
 * Gives the card its memory behaviour: flash and EEPROM start erased, programming can only clear
 * bits, and the CRC covers the application section alone.
 */
#include "sim/cardstate.h"

#include <algorithm>

namespace varnosim {

CardState::CardState() : flash(kFlashSize, kErasedByte), eeprom(kEepromSize, kErasedByte) {}

void CardState::programFlash(std::size_t address, const std::uint8_t* data, std::size_t size)
{
    // Bytes past the end of flash are dropped silently. Programming 0x0F over 0xF0 leaves 0x00.
    for (std::size_t i = 0; i < size && address + i < flash.size(); ++i)
        flash[address + i] &= data[i];
}

void CardState::eraseApplication()
{
    std::fill(flash.begin(), flash.begin() + kApplicationSize, kErasedByte);
}

std::array<std::uint8_t, 3> CardState::applicationSectionCrc() const
{
    return applicationCrc(flash.data(), kApplicationSize);
}

int fieldIndex(const std::string& code)
{
    if (code.size() != 3 || code[0] != 'O' || code[1] != 'F' || code[2] < '0'
        || code[2] >= '0' + static_cast<int>(kFieldCount))
        return -1;
    return code[2] - '0';
}

} // namespace varnosim
