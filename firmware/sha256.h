#pragma once
// The SHA-256 of a firmware file, as production lines pin and record it: 64 lower-case hex
// digits. The system's own implementation does the work (Debian's nettle on Linux, CNG on
// Windows: sha256_posix.cpp, sha256_win32.cpp).

#include <cstdint>
#include <string>
#include <vector>

// Empty where the system could not compute it (Windows answers an error code).
std::string sha256Hex(const std::vector<uint8_t>& bytes);
