#pragma once
// What the simulated card remembers: the workshop fields, the flash and EEPROM contents, and
// the results of the last update. Plain data; the simulator guards it with its own lock.
#include "sim/conventions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnosim {

struct CardState
{
    CardState();

    std::array<std::string, kFieldCount> fields;          // OF0 .. OF7, raw bytes
    std::vector<std::uint8_t> flash;                       // kFlashSize bytes
    std::vector<std::uint8_t> eeprom;                      // kEepromSize bytes
    std::optional<std::array<std::uint8_t, 3>> storedCrc;  // the bytes of the last 'X'
    char finishResult = 0;                                 // character of the last 'q', 0 if none
    std::string firmware = kFactoryFirmware;               // what the application reports
    std::uint8_t lockBits = 0xFF;

    // Program bytes at a byte address as flash does: bits only go from 1 to 0, so an area
    // must be erased first for the bytes to come out as written.
    void programFlash(std::size_t address, const std::uint8_t* data, std::size_t size);
    void eraseApplication();
    std::array<std::uint8_t, 3> applicationSectionCrc() const;
};

// The index of a workshop field code "OF0" .. "OF7", or -1.
int fieldIndex(const std::string& code);

} // namespace varnosim
