/*
 * Plays the card's bootloader: feed() gathers either a one-letter command with its arguments or an
 * STX frame, and answer() carries it out on the CardState. Address, pending low byte and page
 * buffer persist here between commands, so order matters: 'a' or 'h' sets the address, 'c' then
 * 'C' puts a word into the page buffer and moves the address on, and 'm' programs the page the
 * address then lies in. 'A' and 'B' write a whole block at the address without the page buffer.
 * Replies carry a simulated working time beside their bytes.
 */
#include "sim/bootloader.h"

#include "sim/timing.h"

#include <algorithm>
#include <cstdio>

namespace varnosim {

namespace {

const std::uint8_t kFuseHigh = 0xD8;
const std::uint8_t kFuseLow = 0xF7;
const std::uint8_t kFuseExtended = 0xFD;
const std::size_t kBlockHeader = 4;   // letter, count bits 15-8, count bits 7-0, memory type

std::string wordAddress(std::uint32_t address)
{
    char text[32];
    std::snprintf(text, sizeof text, "word 0x%06X", static_cast<unsigned>(address));
    return text;
}

Response ack(std::string meaning, std::chrono::microseconds work = timing::kBootloaderLatency,
             bool changed = false)
{
    Response r;
    r.bytes = {kCr};
    r.work = work;
    r.changed = changed;
    r.meaning = std::move(meaning) + ", ack";
    return r;
}

Response refuse(std::string meaning)
{
    Response r;
    r.bytes = {kUnknown};
    r.work = timing::kBootloaderLatency;
    r.meaning = std::move(meaning) + ", '?'";
    return r;
}

Response reply(Bytes bytes, std::string meaning)
{
    Response r;
    // The text must be built before the next line moves the bytes away.
    r.meaning = std::move(meaning) + " " + hexBytes(bytes);
    r.bytes = std::move(bytes);
    r.work = timing::kBootloaderLatency;
    return r;
}

std::string crcText(const std::array<std::uint8_t, 3>& crc)
{
    // Six hex digits and the terminating null need 7 of the 8 characters.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", crc[0], crc[1], crc[2]);
    return text;
}

} // namespace

Bootloader::Bootloader(std::array<std::uint8_t, 3> signature, std::array<char, 3> version)
    : m_signature(signature), m_version(version), m_pageBuffer(kPageSize, kErasedByte)
{
}

// Clears only the working state of the dialogue; flash, EEPROM, lock bits and the stored CRC
// belong to CardState and survive.
void Bootloader::reset()
{
    m_frame.reset();
    m_command.clear();
    m_commandSize = 0;
    m_address = 0;
    m_lowByte = kErasedByte;
    std::fill(m_pageBuffer.begin(), m_pageBuffer.end(), kErasedByte);
}

std::optional<Request> Bootloader::feed(std::uint8_t byte)
{
    // STX opens a frame only between commands; inside a command the same value is an ordinary
    // argument or data byte. Once a frame is active, it takes each byte until it is complete.
    if (m_frame.active() || (m_command.empty() && byte == kStx)) {
        if (!m_frame.feed(byte, m_ignored))
            return std::nullopt;
        return m_frame.request();
    }
    m_command.push_back(byte);
    if (m_command.size() == 1) {
        const BootCommand* command = findBootCommand(byte);
        // An unknown letter is complete by itself, so answer() can refuse it at once. A negative
        // argument count marks a block command, whose full size is known only after its 4-byte
        // header; a command with two argument bytes ends at 3.
        m_commandSize = !command ? 1
            : command->argumentBytes < 0 ? kBlockHeader
                                         : 1 + static_cast<std::size_t>(command->argumentBytes);
    } else if (m_command.size() == kBlockHeader && (m_command[0] == 'A' || m_command[0] == 'B')) {
        // Count bytes 01 and 00 give 4 + 256 + 0 = 260 bytes in all. With count 0 the command is
        // complete at its header.
        m_commandSize = kBlockHeader + (static_cast<std::size_t>(m_command[1]) << 8) + m_command[2];
    }
    if (m_command.size() < m_commandSize)
        return std::nullopt;
    Request request;
    request.key = std::string(1, static_cast<char>(m_command[0]));
    request.raw = m_command;
    // The letter is left out, so body[0] is the first argument.
    request.body.assign(m_command.begin() + 1, m_command.end());
    m_command.clear();
    return request;
}

Response Bootloader::answer(const Request& request, CardState& state)
{
    if (request.frame) {
        if (request.key != "GETID") {
            Response none;
            none.meaning = "not understood, no answer";
            return none;
        }
        Response id;
        id.bytes = frame(kBootloaderId);
        id.frame = true;
        id.work = timing::kBootloaderLatency;
        id.meaning = std::string("identification \"") + kBootloaderId + "\"";
        return id;
    }
    const Bytes& b = request.body;
    // The cases index the body without testing its size: feed() releases a command only when the
    // argument bytes its table entry asks for are there.
    switch (request.key[0]) {
    case 'E':
        state.eraseApplication();
        return ack("application section erased",
                   timing::kPageErase * static_cast<int>(kApplicationSize / kPageSize), true);
    case 'e':
        std::fill(state.eeprom.begin(), state.eeprom.end(), kErasedByte);
        return ack("EEPROM erased", timing::kEepromErase, true);
    case 's':
        return reply(Bytes(m_signature.begin(), m_signature.end()), "signature");
    case 'x': {
        const auto actual = state.applicationSectionCrc();
        // With no CRC stored the answer is 'N', as for a mismatch.
        const bool good = state.storedCrc && *state.storedCrc == actual;
        Response r = reply({static_cast<std::uint8_t>(good ? 'Y' : 'N')},
                           "flash CRC " + crcText(actual) + ", stored "
                               + (state.storedCrc ? crcText(*state.storedCrc) : std::string("none")) + ":");
        return r;
    }
    case 'X':
        state.storedCrc = std::array<std::uint8_t, 3>{b[0], b[1], b[2]};
        return ack("CRC " + crcText(*state.storedCrc) + " stored", timing::kBootloaderLatency, true);
    case 'q':
        state.finishResult = static_cast<char>(b[0]);
        // Only result '0' changes the firmware name, to the CRC of the flash as six hex digits;
        // the application firmware appends that name to its identification.
        if (b[0] == '0')
            state.firmware = crcText(state.applicationSectionCrc());
        return ack(std::string("update finished with result ") + quoted(b)
                       + (b[0] == '0' ? ", application now runs " + state.firmware : std::string()),
                   timing::kBootloaderLatency, true);
    case 'a':
        // Two bytes reach word 0xFFFF at most; 'h' takes a third for higher addresses.
        m_address = (static_cast<std::uint32_t>(b[0]) << 8) | b[1];
        return ack("address " + wordAddress(m_address));
    case 'h':
        m_address = (static_cast<std::uint32_t>(b[0]) << 16) | (static_cast<std::uint32_t>(b[1]) << 8) | b[2];
        return ack("address " + wordAddress(m_address));
    case 'c':
        m_lowByte = b[0];
        return ack("low byte " + hexBytes(b));
    case 'C': {
        // The address counts 16-bit words, the buffer bytes. With a page of 256 bytes, word 0x81
        // is byte 258 and lands at offset 2, low byte first.
        const std::size_t offset = (m_address * 2) % kPageSize;
        m_pageBuffer[offset] = m_lowByte;
        m_pageBuffer[offset + 1] = b[0];
        // A 'C' without a new 'c' before it thus gets an erased low byte.
        m_lowByte = kErasedByte;
        ++m_address;
        return ack("word into page buffer, address now " + wordAddress(m_address));
    }
    case 'm': {
        // Rounds down to the start of the page: with 256-byte pages, word 0x81 gives byte 256. A
        // refusal below keeps the buffer, a write erases it; neither moves the address.
        const std::size_t page = (static_cast<std::size_t>(m_address) * 2) / kPageSize * kPageSize;
        if (page + kPageSize > kApplicationSize)
            return refuse("page at " + wordAddress(m_address) + " outside the application section");
        state.programFlash(page, m_pageBuffer.data(), kPageSize);
        std::fill(m_pageBuffer.begin(), m_pageBuffer.end(), kErasedByte);
        return ack("page buffer written at " + wordAddress(static_cast<std::uint32_t>(page / 2)),
                   timing::kPageWrite, true);
    }
    case 'D':
        // For EEPROM the same address counts bytes, so it advances by one for each byte stored.
        if (m_address >= kEepromSize)
            return refuse("EEPROM address outside the EEPROM");
        state.eeprom[m_address++] = b[0];
        return ack("EEPROM byte " + hexBytes(b), timing::kEepromByteWrite, true);
    case 'A':
    case 'B':
        return blockWrite(request, state);
    case 'l':
        state.lockBits = b[0];
        return ack("lock bits " + hexBytes(b), timing::kBootloaderLatency, true);
    case 'r':
        return reply({state.lockBits}, "lock bits");
    case 'N':
        return reply({kFuseHigh}, "fuse high byte");
    case 'F':
        return reply({kFuseLow}, "fuse low byte");
    case 'Q':
        return reply({kFuseExtended}, "extended fuse byte");
    case 'V':
        return reply(Bytes(m_version.begin(), m_version.end()), "version");
    default:
        return refuse("unknown command");
    }
}

// The body holds the count in two bytes, high first, then the memory type and the data; feed() has
// waited for exactly that many data bytes. A refused block changes neither memory nor address.
Response Bootloader::blockWrite(const Request& request, CardState& state)
{
    const Bytes& b = request.body;
    const std::size_t count = (static_cast<std::size_t>(b[0]) << 8) | b[1];
    const std::uint8_t memory = b[2];
    const std::uint8_t* data = b.data() + 3;
    const std::string what = std::to_string(count) + " bytes";
    if (memory == 'F') {
        const std::size_t start = static_cast<std::size_t>(m_address) * 2;
        // Testing start first keeps the subtraction from wrapping below zero.
        if (start > kApplicationSize || count > kApplicationSize - start)
            return refuse(what + " at " + wordAddress(m_address) + " would leave the application section");
        state.programFlash(start, data, count);
        // Counts the pages touched, not the bytes: with 256-byte pages, 4 bytes from 254 end at
        // 257 and cost two page writes. Count 0 is set apart because count - 1 has no meaning
        // there.
        const std::size_t pages = count ? (start + count - 1) / kPageSize - start / kPageSize + 1 : 0;
        // Taken before the address moves, so the message names where the block began.
        const std::string where = " at " + wordAddress(m_address);
        // An odd count rounds up to a whole word: 5 bytes advance the address by 3.
        m_address += static_cast<std::uint32_t>((count + 1) / 2);
        return ack("flash " + what + where, timing::kPageWrite * static_cast<int>(pages), true);
    }
    // EEPROM blocks are accepted with 'B' alone; 'A' with this memory type falls through to the
    // refusal.
    if (memory == 'E' && request.key == "B") {
        if (m_address > kEepromSize || count > kEepromSize - m_address)
            return refuse("EEPROM " + what + " would leave the EEPROM");
        std::copy(data, data + count, state.eeprom.begin() + m_address);
        m_address += static_cast<std::uint32_t>(count);
        return ack("EEPROM " + what, timing::kEepromByteWrite * static_cast<int>(count), true);
    }
    return refuse("memory type " + hexBytes(&memory, 1) + " not supported");
}

} // namespace varnosim
