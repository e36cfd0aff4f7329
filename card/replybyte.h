#pragma once
// A byte a card or its bootloader answered in place of the expected one, as a technician
// finds it in a wire trace: the protocols' ACK and NAK by name, a printable character
// quoted ('N'), anything else in hex (0x02).

#include <wx/string.h>

#include <cstdint>

wxString replyByteText(uint8_t byte);
