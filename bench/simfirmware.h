#pragma once
// A firmware file the simulated card accepts (its signature, page size and CRC rule), with
// an image of this size whose bytes are never the erased value, so every page is programmed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> simFirmwareFile(std::size_t imageSize);
// The same, written to a file; false when it cannot be.
bool writeSimFirmwareFile(std::size_t imageSize, const std::string& path);
