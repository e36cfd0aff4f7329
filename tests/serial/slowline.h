#pragma once
// A pseudo-terminal that drains like a real UART. A pseudo-terminal takes a whole write at
// once and reports nothing queued, so the time a block needs on the line never shows. Linked
// into a test program, this file stands in for write, tcdrain and the TIOCOUTQ query on the
// one device named here: what is written there counts as queued until it has left at
// bytesPerSecond, as an adapter's transmitter would send it. Every other file descriptor
// goes straight through.

#include <cstdint>
#include <string>

// From now on the device at path drains at bytesPerSecond; an empty path ends it.
void slowLine(const std::string& path, uint32_t bytesPerSecond);
