#pragma once
// What an update tells of its card, into the card's outcome: the same facts whether the
// command line, the window or a station ran it.

#include "firmware/firmwareheader.h"
#include "firmware/firmwareobserver.h"
#include "firmware/updatesequence.h"
#include "station/cardoutcome.h"

#include <string>

// The firmware file by its full path, its application CRC as six hex digits and its SHA-256.
void takeFirmwareFile(CardOutcome& card, const wxString& path, const FirmwareHeader& header,
                      const std::string& fileSha256);
// How the update ended: verified, the erase, the bootloader's version and signature, its
// exit code, where a block failed and, for a failure or an unverified success, its problem
// in one line. The
// result itself is the engine's (cardsrun.h) or the caller's to set.
void takeUpdateFacts(CardOutcome& card, UpdateOutcome outcome, const UpdateFacts& facts);
