#pragma once
// The card's state in a text file, so that what the program wrote survives a restart of the
// simulator. One "key value" line each: OF0 .. OF7 (bytes outside printable ASCII and the
// backslash as \xHH), crc (six hex digits), result (the 'q' character), firmware, lock (two
// hex digits), then "flash ADDRESS HEX" and "eeprom ADDRESS HEX" rows of up to 32 bytes for
// every row that is not erased. Lines a state does not need are left out.
#include "sim/cardstate.h"

#include <string>

namespace varnosim {

// False with a message naming the line when the file cannot be read or makes no sense;
// the state is then unchanged.
bool loadState(const std::string& path, CardState& state, std::string& error);
// Writes to a temporary file beside the target and renames it, so a crash leaves either the
// old or the new file.
bool saveState(const std::string& path, const CardState& state, std::string& error);

} // namespace varnosim
