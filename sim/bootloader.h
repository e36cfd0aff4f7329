#pragma once
// The card's serial bootloader at 38400 bit/s: single-letter commands, the framed
// identification request, and a flash model addressed in 16-bit words.
#include "sim/cardstate.h"
#include "sim/protocol.h"

#include <array>
#include <cstdint>

namespace varnosim {

class Bootloader : public Responder
{
public:
    Bootloader(std::array<std::uint8_t, 3> signature, std::array<char, 3> version);

    // Forgets a half-received command, the address and the page buffer: the bootloader
    // starts afresh whenever it takes over the line.
    void reset() override;
    std::optional<Request> feed(std::uint8_t byte) override;
    Response answer(const Request& request, CardState& state) override;

private:
    Response blockWrite(const Request& request, CardState& state);

    std::array<std::uint8_t, 3> m_signature;
    std::array<char, 3> m_version;

    FrameCollector m_frame;
    Bytes m_command;             // letter and the bytes after it received so far
    std::size_t m_commandSize = 0;

    std::uint32_t m_address = 0; // flash word address, or EEPROM byte address
    std::uint8_t m_lowByte = kErasedByte;
    Bytes m_pageBuffer;
};

} // namespace varnosim
