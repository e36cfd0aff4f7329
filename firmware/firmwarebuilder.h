#pragma once
// Building a firmware file: header, description, image and the whole-file check, laid out
// so that the loader accepts it. The image is written as given; padding it to whole
// 16-byte lines and computing the application CRC are the packer's job.

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <vector>

struct FirmwareContents
{
    uint16_t headerVersion = 0;
    std::array<uint8_t, 3> deviceSignature{};
    uint16_t pageSize = 0;
    std::array<uint8_t, 3> applicationCRC{};
    wxString description;
    std::vector<uint8_t> image;
};

// The description is stored as UTF-16LE in at most 255 bytes.
constexpr size_t maximumDescriptionBytes = 254;

std::vector<uint8_t> utf16le(const wxString& text);

// False when the description does not fit its length byte or the image its size field.
bool buildFirmwareFile(const FirmwareContents& contents, std::vector<uint8_t>& file);

// Appends the four check bytes: the CRC-32/JAMCRC register over the bytes so far.
void appendFileCheck(std::vector<uint8_t>& file);
