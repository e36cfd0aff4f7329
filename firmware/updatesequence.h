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
#include <memory>
#include <string>
#include <vector>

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
    NotVerified,        // programmed, but the card did not check it and only a verified
                        // update was asked for: the bootloader was told that it failed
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

// A port where the bootloader answered, still open.
struct FoundBootloader
{
    uint8_t number = 0;
    std::string id;
    std::unique_ptr<SerialPort> port;
};

// A port of the scan where no bootloader answered.
struct PortWithoutBootloader
{
    uint8_t number = 0;
    bool opened = false; // false: the port could not be opened
    std::string id;      // what answered instead; empty for nothing
    size_t received = 0; // bytes that came, a frame or noise: with no id, what was no card
};

// Every port of the range where the bootloader answers, in increasing order, found by one
// scan of all of them at once; the others are closed, and listed in `others` when given.
std::vector<FoundBootloader> findBootloaders(const PortFactory& makePort, PortRange ports = {},
                                             std::vector<PortWithoutBootloader>* others = nullptr);

// What the caller asks of a run beyond the firmware and the ports.
struct UpdateControls
{
    // Stops the run between exchanges (cancellation.h); null: never.
    const CancelFlag* cancel = nullptr;
    // A card that cannot check the image is told that the update failed ('q' '1', never
    // '0'), so it does not start an image nobody checked; the outcome is NotVerified.
    bool verifiedOnly = false;
};

// The update on a port where the bootloader has answered, reported from "Found compatible
// boot" on; the port is closed at its end.
UpdateOutcome updateFoundBootloader(FoundBootloader& found, const FirmwareHeader& firmware,
                                    FirmwareObserver& observer, UpdateControls controls = {});

// The firmware must be a loaded file that passed its checks.
UpdateOutcome updateFirmware(const PortFactory& makePort, const FirmwareHeader& firmware,
                             FirmwareObserver& observer, PortRange ports = {}, UpdateControls controls = {});
