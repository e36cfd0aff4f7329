#pragma once
// Which card got the firmware: once an update has ended in success, the card is asked, as
// its new firmware, for its model and serial number (the fields MDL and SRN at the
// application's 2400 bit/s 8N1, read as `read` reads them), so that the summary, the JSON
// and the record name the card that was updated rather than only the socket it sat in.
//
// The new firmware needs a moment to start after the bootloader's 'q' '0', so the reads
// are retried for up to kNewFirmwareWaitMs; a stop ends the wait early.
//
// No answer is not a failed update (every block was acknowledged, the CRC perhaps checked),
// but nobody saw the new firmware run: the card is then ok-unverified with the reason
// "the new firmware did not answer", and with --require-verified it fails with the exit code
// of a card that does not answer.

#include "station/cardoutcome.h"

#include <cstdint>

class CancelFlag;
class SerialPort;

constexpr uint32_t kNewFirmwareWaitMs = 5000;

struct NewFirmwareAnswer
{
    bool answered = false;
    wxString model;
    wxString serial;
};

// Opens the closed port object on the port number at 2400 bit/s 8N1, asks MDL and SRN until
// both came or the wait is over, and closes it again.
NewFirmwareAnswer askNewFirmware(SerialPort& port, uint8_t number, const CancelFlag* stop,
                                 uint32_t waitMs = kNewFirmwareWaitMs);

// Puts the answer into the outcome of a card whose update succeeded: its model and serial,
// or, for no answer, unverified with the reason (added to one it had). The card's exit
// code: `exitCode` as it was, or that of a card that does not answer (exitCommunication)
// when it did not answer and only verified cards count.
int noteNewFirmware(CardOutcome& outcome, const NewFirmwareAnswer& answer, bool requireVerified, int exitCode);

// "the new firmware did not answer", translated.
wxString newFirmwareSilentText();
