#pragma once
// Updating the card's firmware: find the bootloader by trying the ports in turn with the
// identification request at 38400 bit/s, check the device signature against the file,
// erase the application section, program the image block by block, have the bootloader
// store and check the application CRC, and tell it how the update ended. Every step is
// reported to the observer; the caller keeps its controls disabled meanwhile.
//
// The port object is reopened on each candidate and is closed when the update returns.

#include <cstdint>

class CancelFlag;
class FirmwareHeader;
class FirmwareObserver;
class SerialPort;

enum class UpdateOutcome
{
    NoBootloader,       // no port answered as the bootloader
    IncompatibleDevice, // the signature differs from the file's, or could not be read
    ProgrammingFailed,  // a block was not acknowledged
    CrcCheckFailed,     // the bootloader found the application CRC wrong
    Interrupted,        // the cancel flag stopped it: between ports, or between steps or
                        // blocks, after which the bootloader was told the update failed
    Updated,
};

// The ports tried, in increasing order.
struct PortRange
{
    uint8_t first = 1;
    uint8_t last = 16;
};

// The firmware must be a loaded file that passed its checks.
UpdateOutcome updateFirmware(SerialPort& port, const FirmwareHeader& firmware, FirmwareObserver& observer,
                             PortRange ports = {}, const CancelFlag* cancel = nullptr);
