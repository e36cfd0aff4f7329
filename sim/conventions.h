#pragma once
// The simulated card's fixed facts, shared with tests and benchmarks. Plain C++17, no other
// include of this project. The card's CRC rule is implemented here once more, apart from the
// packer's (firmware/applicationcrc.h), so that the card checks packed files independently.
//
// Firmware files built for the simulated card:
//   deviceSignature  = kSignature (the three bytes in the order the bootloader sends them)
//   pageSize         = kPageSize
//   image            = at most kApplicationSize bytes, programmed from flash address 0
//   applicationCRC   = applicationCrc(image, imageSize), in that byte order
#include <array>
#include <cstddef>
#include <cstdint>

namespace varnosim {

// Identification and the two line speeds: who answers depends on the speed the program sets.
inline constexpr unsigned kApplicationBaud = 2400;
inline constexpr unsigned kBootloaderBaud = 38400;
inline constexpr char kBootloaderId[] = "VRNBOOT";
// The application firmware answers the identification request with this prefix followed by
// the name of the firmware it runs: "factory" on a fresh card, after a successful update the
// six upper-case hex digits of the new image's application CRC.
inline constexpr char kApplicationIdPrefix[] = "VRNAPP ";
inline constexpr char kFactoryFirmware[] = "factory";

// Values the application firmware reports unless told otherwise.
inline constexpr char kDefaultModel[] = "VARNO HT-40";
inline constexpr char kDefaultSerial[] = "SIM-000001";
inline constexpr std::size_t kFieldCount = 8;        // OF0 .. OF7
inline constexpr std::size_t kFieldMaxLength = 24;   // longer writes are refused with NAK

// The microcontroller behind the bootloader: 128 KiB flash in 256-byte pages, addressed in
// 16-bit words; the top 8 KiB hold the bootloader and cannot be written.
inline constexpr std::array<std::uint8_t, 3> kSignature{0x1E, 0x97, 0x05};
inline constexpr std::array<char, 3> kBootloaderVersion{'1', '0', '4'};
inline constexpr std::size_t kFlashSize = 128 * 1024;
inline constexpr std::size_t kPageSize = 256;
inline constexpr std::size_t kApplicationSize = 120 * 1024;
inline constexpr std::size_t kEepromSize = 4096;
inline constexpr std::uint8_t kErasedByte = 0xFF;

// The application CRC: CRC-24/OpenPGP (polynomial 0x864CFB, initial value 0xB704CE, no
// reflection, no final XOR; check value over "123456789" is 0x21CF02) over the image with
// its trailing 0xFF bytes left out, most significant byte first. Leaving out the trailing
// erased bytes makes the CRC of an image equal to the CRC of the whole application section
// after that image was programmed into erased flash, whatever the section's size.
constexpr std::array<std::uint8_t, 3> applicationCrc(const std::uint8_t* image, std::size_t size)
{
    while (size > 0 && image[size - 1] == kErasedByte)
        --size;
    std::uint32_t crc = 0xB704CE;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= static_cast<std::uint32_t>(image[i]) << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            if (crc & 0x1000000)
                crc ^= 0x1864CFB;
        }
    }
    return {static_cast<std::uint8_t>(crc >> 16), static_cast<std::uint8_t>(crc >> 8),
            static_cast<std::uint8_t>(crc)};
}

} // namespace varnosim
