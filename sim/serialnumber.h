#pragma once
// Serial numbers that count on, so that every simulated card of a run has its own.
#include <cstddef>
#include <string>

namespace varnosim {

// The serial number k places on from serial: its trailing digits count on at their width
// (SIM-000001, SIM-000002, ...); a serial without trailing digits gets a count suffix
// (ABC-1, ABC-2, ... for k = 0, 1, ...).
std::string numberedSerial(const std::string& serial, std::size_t k);

} // namespace varnosim
