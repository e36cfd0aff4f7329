#pragma once
// update --identify: once the update succeeded, the card's new firmware is asked who it is
// (station/newfirmware.h), and the answer printed as one more line of the update's log.

#include "firmware/bootloaderscan.h"
#include "station/newfirmware.h"

class FirmwarePrinter;

// Asks the card on the port where the printer's update found the bootloader; prints the
// answer unless quiet.
NewFirmwareAnswer identifyUpdatedCard(const PortFactory& makePort, const FirmwarePrinter& printer, bool quiet);

// The card's exit code once the answer is known, noted in the outcome where there is one.
int noteIdentity(const NewFirmwareAnswer& answer, bool requireVerified, int exitCode, CardOutcome* outcome);
