#pragma once
// How long the card takes when the simulator runs with real timing. The line itself costs
// 10 bits per byte at the speed in use (start bit, 8 data bits, stop bit).
#include <chrono>

namespace varnosim::timing {

using std::chrono::microseconds;

// The application firmware polls its UART from its main loop.
inline constexpr microseconds kApplicationLatency{10000};
// After a successful update the bootloader jumps to the new application, which sets up its
// peripherals before it listens: a probe sent sooner is lost.
inline constexpr microseconds kApplicationStart{300000};
// Field values go to EEPROM at about 3.4 ms a byte (the length byte included).
inline constexpr microseconds kFieldStorePerByte{3400};
// The bootloader sits in a tight receive loop.
inline constexpr microseconds kBootloaderLatency{200};
// Flash page write and page erase, each per page; 'E' erases every application page.
inline constexpr microseconds kPageWrite{4500};
inline constexpr microseconds kPageErase{4500};
inline constexpr microseconds kEepromByteWrite{3400};
inline constexpr microseconds kEepromErase{1000000};

inline microseconds byteTime(unsigned baud)
{
    return microseconds(baud ? 10'000'000 / baud : 0);
}

} // namespace varnosim::timing
