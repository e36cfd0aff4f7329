#pragma once
// Updating the card's firmware: find the bootloader by asking the ports the identification
// request at 38400 bit/s (all at once, judged in turn: see bootloaderscan.h), check the device signature against the file,
// erase the application section, program the image block by block, have the bootloader
// store and check the application CRC, and tell it how the update ended. Every step is
// reported to the observer; the caller keeps its controls disabled meanwhile.
//
// Each candidate port gets a port object of its own from the factory; the update runs on
// the chosen one, which is closed when the update returns.

#include "firmware/bootloaderscan.h"

#include <cstdint>

class FirmwareHeader;
class FirmwareObserver;

enum class UpdateOutcome
{
    NoBootloader,       // no port answered as the bootloader
    IncompatibleDevice, // the signature differs from the file's, or could not be read
    ProgrammingFailed,  // a block was not acknowledged
    CrcCheckFailed,     // the bootloader found the application CRC wrong
    Updated,
};

// The ports tried, in increasing order.
struct PortRange
{
    uint8_t first = 1;
    uint8_t last = 16;
};

// The firmware must be a loaded file that passed its checks.
UpdateOutcome updateFirmware(const PortFactory& makePort, const FirmwareHeader& firmware,
                             FirmwareObserver& observer, PortRange ports = {});
