#pragma once
// Bytes as the technician reads them in a trace and on the card maker's sheet: "1E 97 05".
// The signatures and CRCs both programs show, in the update's details and the file's header.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

wxString hexBytes(const uint8_t* bytes, size_t count);
// A digest as records and checksum tools write it: lower-case digits, no spaces.
std::string hexDigits(const uint8_t* bytes, size_t count);
