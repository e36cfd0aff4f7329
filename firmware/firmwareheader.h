#pragma once
// The header at the start of a firmware file (*.frw). Packed, little-endian:
//
//   offset size  field
//      0    2    headerVersion       only 0 is current
//      2    2    imageOffset         where the image starts; the description ends here
//      4    4    imageSize           a multiple of 16
//      8    3    deviceSignature     as the bootloader sends it
//     11    4    (not interpreted)
//     15    2    pageSize            the block size for programming
//     17    3    applicationCRC      handed to the bootloader unchanged
//     20    1    descriptionLength   bytes of UTF-16LE text just before the image
//
// The file ends with four check bytes: the CRC-32/JAMCRC register over everything before
// them, least significant byte first.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class FirmwareHeader
{
public:
    static constexpr size_t size = 21;
    static constexpr uint16_t currentVersion = 0;

    // A view of the header at the start of a file of at least `size` bytes; the file must
    // outlive the view.
    explicit FirmwareHeader(const uint8_t* file) : m_file(file) {}

    uint16_t headerVersion() const { return word(0); }
    uint16_t imageOffset() const { return word(2); }
    uint32_t imageSize() const;
    const uint8_t* deviceSignature() const { return m_file + 8; }
    uint16_t pageSize() const { return word(15); }
    const uint8_t* applicationCRC() const { return m_file + 17; }
    uint8_t descriptionLength() const { return m_file[20]; }

    // Only for a file whose structure has been checked (see firmwareloader.h).
    const uint8_t* image() const { return m_file + imageOffset(); }
    wxString description() const;

private:
    uint16_t word(size_t offset) const;

    const uint8_t* m_file;
};
