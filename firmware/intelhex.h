#pragma once
// Intel HEX, as compilers and programmers write application images: data records (00),
// the end-of-file record (01), and extended segment (02) and linear (04) addresses. Start
// address records (03, 05) do not concern an image and are skipped.

#include <wx/string.h>

#include <cstdint>
#include <vector>

// The image from flash address 0 up to the last byte the records give; bytes no record
// gives are 0xFF, as erased flash. False with a message naming the line otherwise. No byte
// may lie at or above `limit`, and records that overlap must agree on the bytes they share.
bool readIntelHex(const std::vector<uint8_t>& text, size_t limit, std::vector<uint8_t>& image, wxString& error);
