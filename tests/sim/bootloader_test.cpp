// The bootloader at 38400 bit/s, driven over the pseudo-terminal.
#include "simfixture.h"

#include "sim/conventions.h"

#include <cstdio>

namespace {

// The bootloader acknowledges with a carriage return, where the application firmware uses 06.
const Bytes kAck{0x0D};

// A block write: the letter, the count high and low, the memory type, the data.
Bytes block(char letter, const Bytes& data, char memory = 'F')
{
    Bytes out;
    out.reserve(data.size() + 4);
    out.push_back(static_cast<std::uint8_t>(letter));
    // The count covers the data alone, not the four bytes of the header: 300 bytes give 01 2C, 128
    // give 00 80.
    out.push_back(static_cast<std::uint8_t>(data.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
    out.push_back(static_cast<std::uint8_t>(memory));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Bytes 3, 10, 17 and so on, modulo 256. Neighbouring 128-byte blocks differ, the second starting
// at 131, so a block written twice or in the wrong place shows up.
Bytes pattern(std::size_t size)
{
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return out;
}

class BootloaderTest : public SimTest
{
protected:
    void SetUp() override
    {
        startCard();
        openPort(38400);
    }

    // Takes byte addresses, while the commands a and h set word addresses for flash: word 0x20 is
    // byte 0x40 here. The range must lie within the flash, as nothing checks it.
    Bytes flash(std::size_t from, std::size_t size) const
    {
        const varnosim::CardState s = sim->state();
        return Bytes(s.flash.begin() + static_cast<std::ptrdiff_t>(from),
                     s.flash.begin() + static_cast<std::ptrdiff_t>(from + size));
    }
};

struct Command
{
    const char* name;
    Bytes request;
    Bytes reply;
};

} // namespace

TEST_F(BootloaderTest, AnswersEveryCommandByteForByte)
{
    // The rows build on each other. The erases come before the writes, the address row sets the
    // word that c, C and m then fill, and the extended address sets the place for the EEPROM rows.
    const Command commands[] = {
        {"identification", frameOf("GETID"), frameOf("VRNBOOT")},
        {"signature", bytes("s"), {0x1E, 0x97, 0x05}},
        {"version", bytes("V"), bytes("104")},
        {"fuse high", bytes("N"), {0xD8}},
        {"fuse low", bytes("F"), {0xF7}},
        {"extended fuse", bytes("Q"), {0xFD}},
        {"lock bits", bytes("r"), {0xFF}},
        {"write lock bits", {'l', 0xEF}, kAck},
        {"lock bits again", bytes("r"), {0xEF}},
        {"erase EEPROM", bytes("e"), kAck},
        {"erase application", bytes("E"), kAck},
        {"address", {'a', 0x00, 0x20}, kAck},
        {"low byte", {'c', 0x12}, kAck},
        {"high byte", {'C', 0x34}, kAck},
        {"page", bytes("m"), kAck},
        {"extended address", {'h', 0x00, 0x00, 0x30}, kAck},
        {"EEPROM byte", {'D', 0x55}, kAck},
        {"EEPROM block", block('B', {0xAA, 0xBB}, 'E'), kAck},
        {"application block into EEPROM", block('A', {0xAA, 0xBB}, 'E'), bytes("?")},
        {"unknown memory type", block('B', {0xAA, 0xBB}, 'G'), bytes("?")},
        {"store CRC", {'X', 0x01, 0x02, 0x03}, kAck},
        {"check CRC", bytes("x"), bytes("N")},
        {"finish", bytes("q1"), kAck},
        {"unknown letter", bytes("Z"), bytes("?")},
        {"unknown frame", frameOf("HELLO"), {}},
    };
    for (const Command& c : commands)
        EXPECT_TRUE(replies(*port, c.request, c.reply)) << c.name;

    const varnosim::CardState state = sim->state();
    EXPECT_EQ(state.lockBits, 0xEF);
    // Word address 0x20 is byte 0x40; c supplied its low byte and C its high byte.
    EXPECT_BYTES(flash(0x40, 2), Bytes({0x12, 0x34}));
    // EEPROM addresses count bytes and are not doubled: D wrote 55 at 0x30 and moved on, so the
    // block landed at 0x31 and 0x32.
    EXPECT_BYTES(Bytes(state.eeprom.begin() + 0x30, state.eeprom.begin() + 0x33), Bytes({0x55, 0xAA, 0xBB}));
    ASSERT_TRUE(state.storedCrc.has_value());
    // The check answered N because 1, 2, 3 does not match the flash, but the stored value stays as
    // sent.
    EXPECT_BYTES(Bytes(state.storedCrc->begin(), state.storedCrc->end()), Bytes({1, 2, 3}));
    EXPECT_EQ(state.finishResult, '1');
    // Finishing with 1 records the result and leaves the firmware name alone; a finish with 0
    // after a matching CRC changes it, as the update test shows.
    EXPECT_EQ(state.firmware, "factory");
}

TEST_F(BootloaderTest, ASingleFlashByteGoesThroughThePageBuffer)
{
    // The sequence the program uses for one byte at byte address 0x101: word 0x80, low
    // byte FF, high byte 5A, the address again, then the page write.
    for (const Bytes& request : {Bytes{'a', 0x00, 0x80}, Bytes{'c', 0xFF}, Bytes{'C', 0x5A},
                                 Bytes{'a', 0x00, 0x80}, bytes("m")})
        EXPECT_TRUE(replies(*port, request, kAck)) << hex(request);
    // Starts two bytes before the word, so the fourth byte is 0x101. The FF sent for 0x100 clears
    // no bits and leaves that byte as it was.
    EXPECT_BYTES(flash(0xFE, 6), Bytes({0xFF, 0xFF, 0xFF, 0x5A, 0xFF, 0xFF}));
}

// Word 0x10 is byte 0x20. Three bytes take up two words, so 0x23 stays FF and the next block
// starts at 0x24. An empty block is acknowledged without moving the address, so 6 and 7 follow at
// 0x26.
TEST_F(BootloaderTest, BlockWritesAdvanceTheWordAddress)
{
    EXPECT_TRUE(replies(*port, {'a', 0x00, 0x10}, kAck));
    EXPECT_TRUE(replies(*port, block('A', {1, 2, 3}), kAck));
    EXPECT_TRUE(replies(*port, block('B', {4, 5}), kAck));
    EXPECT_TRUE(replies(*port, block('A', {}), kAck));
    EXPECT_TRUE(replies(*port, block('A', {6, 7}), kAck));
    EXPECT_BYTES(flash(0x20, 9), Bytes({1, 2, 3, 0xFF, 4, 5, 6, 7, 0xFF}));
}

TEST_F(BootloaderTest, ProgrammingOnlyClearsBitsUntilErased)
{
    EXPECT_TRUE(replies(*port, {'a', 0x00, 0x00}, kAck));
    EXPECT_TRUE(replies(*port, block('A', {0x0F, 0x3C}), kAck));
    EXPECT_TRUE(replies(*port, {'a', 0x00, 0x00}, kAck));
    EXPECT_TRUE(replies(*port, block('A', {0xF0, 0x3C}), kAck));
    // The second write is combined with the first by AND: 0F and F0 leave 00, while 3C over 3C
    // stays 3C. Only the erase brings bits back to 1.
    EXPECT_BYTES(flash(0, 2), Bytes({0x00, 0x3C}));
    EXPECT_TRUE(replies(*port, bytes("E"), kAck));
    EXPECT_BYTES(flash(0, 2), Bytes({0xFF, 0xFF}));
}

TEST_F(BootloaderTest, NothingIsWrittenOutsideTheApplicationSection)
{
    // The size is in bytes and the address in words, hence the half; h carries the word address in
    // three bytes, highest first.
    const std::uint32_t lastWord = varnosim::kApplicationSize / 2 - 1;
    const Bytes toLastWord{'h', static_cast<std::uint8_t>(lastWord >> 16), static_cast<std::uint8_t>(lastWord >> 8),
                           static_cast<std::uint8_t>(lastWord)};
    EXPECT_TRUE(replies(*port, toLastWord, kAck));
    // Two of the four bytes would fall past the end, so the whole block is refused. The address
    // does not move either: the two-byte block after it still lands in the last word.
    EXPECT_TRUE(replies(*port, block('A', {1, 2, 3, 4}), bytes("?")));
    EXPECT_TRUE(replies(*port, block('A', {1, 2}), kAck));
    EXPECT_TRUE(replies(*port, bytes("m"), bytes("?")));   // the address moved into the boot section
    // The last two bytes of the application section, then the first two beyond it, which must
    // still be erased.
    EXPECT_BYTES(flash(varnosim::kApplicationSize - 2, 4), Bytes({1, 2, 0xFF, 0xFF}));
}

TEST_F(BootloaderTest, TheIdentificationFrameIsNotTakenForCommands)
{
    EXPECT_TRUE(replies(*port, {'a', 0x00, 0x00}, kAck));
    // Bytes other than FF are needed here, or an E taken as an erase would leave no trace.
    EXPECT_TRUE(replies(*port, block('A', {0x11, 0x22}), kAck));
    // "GETID" holds 'E' (erase) and 'D'; inside a frame they are no commands.
    EXPECT_TRUE(replies(*port, frameOf("GETID"), frameOf("VRNBOOT")));
    EXPECT_BYTES(flash(0, 2), Bytes({0x11, 0x22}));
}

TEST_F(SimTest, AnUpdateChecksOutAndSurvivesARestart)
{
    varnosim::Options options;
    options.statePath = folder.file("card.state");
    startCard(options);
    openPort(38400);

    // A 300-byte image in 128-byte blocks, as the program sends it, ending in erased bytes
    // that the CRC leaves out.
    Bytes image = pattern(300);
    // Bytes 280 to 299 become FF, the value of erased flash.
    std::fill(image.end() - 20, image.end(), 0xFF);
    const auto crc = varnosim::applicationCrc(image.data(), image.size());

    EXPECT_TRUE(replies(*port, bytes("E"), kAck));
    EXPECT_TRUE(replies(*port, {'a', 0x00, 0x00}, kAck));
    // The blocks hold 128, 128 and 44 bytes. The address is sent just once, before the loop, so
    // each block relies on the one before having advanced it.
    for (std::size_t at = 0; at < image.size(); at += 128) {
        const Bytes part(image.begin() + static_cast<std::ptrdiff_t>(at),
                         image.begin() + static_cast<std::ptrdiff_t>(std::min(at + 128, image.size())));
        EXPECT_TRUE(replies(*port, block('A', part), kAck)) << "block at " << at;
    }
    // The CRC must be stored before x, which compares it with the flash, and the check comes
    // before q0 reports success.
    EXPECT_TRUE(replies(*port, {'X', crc[0], crc[1], crc[2]}, kAck));
    EXPECT_TRUE(replies(*port, bytes("x"), bytes("Y")));
    EXPECT_TRUE(replies(*port, bytes("q0"), kAck));

    // Six hex digits and the terminating zero need seven bytes. After the finish this text
    // replaces "factory" in the application's identification.
    char name[8];
    std::snprintf(name, sizeof name, "%02X%02X%02X", crc[0], crc[1], crc[2]);
    port->setSpeed(2400);
    EXPECT_TRUE(replies(*port, frameOf("GETID"), frameOf(std::string("VRNAPP ") + name)));

    port.reset();
    sim.reset();
    startCard(options);
    openPort(38400);
    EXPECT_TRUE(replies(*port, bytes("x"), bytes("Y")));
    const varnosim::CardState state = sim->state();
    // The 300 image bytes and the 20 after them, which must have stayed erased.
    EXPECT_BYTES(Bytes(state.flash.begin(), state.flash.begin() + 320), [&] {
        Bytes expected = image;
        expected.resize(320, 0xFF);
        return expected;
    }());
    EXPECT_EQ(state.finishResult, '0');
    EXPECT_EQ(state.firmware, name);

    // Another image programmed over it without an erase no longer checks out.
    EXPECT_TRUE(replies(*port, {'a', 0x00, 0x00}, kAck));
    // Programming clears bits in the first two bytes, 03 and 0A, and turns both into 00. The
    // stored CRC is still that of the first image, so the check must now fail.
    EXPECT_TRUE(replies(*port, block('A', {0x00, 0x01}), kAck));
    EXPECT_TRUE(replies(*port, bytes("x"), bytes("N")));
}
