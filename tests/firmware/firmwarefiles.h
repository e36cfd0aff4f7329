#pragma once
// Firmware files laid out byte by byte for tests, independently of the program's own
// builder, so that a fixture can carry any field value, gap or odd length.

#include "tests/support/tempdir.h"

#include <wx/ffile.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FirmwareFields
{
    uint16_t headerVersion = 0;
    std::array<uint8_t, 3> deviceSignature{0x1E, 0x95, 0x02};
    uint16_t pageSize = 128;
    std::array<uint8_t, 3> applicationCRC{0xA1, 0xB2, 0xC3};
    // Everything between the header and the image; the description is its tail.
    std::vector<uint8_t> middle;
    std::optional<uint8_t> descriptionLength; // default: all of `middle`
    std::optional<uint32_t> imageSize;        // default: the image's length
    std::vector<uint8_t> image;
};

inline std::vector<uint8_t> utf16(const std::string& ascii)
{
    std::vector<uint8_t> bytes;
    for (char c : ascii) {
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(0);
    }
    return bytes;
}

inline std::vector<uint8_t> pattern(size_t length, uint32_t seed = 1)
{
    std::vector<uint8_t> bytes(length);
    uint32_t x = seed;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

// The check bytes, computed bit by bit: a second opinion on the program's table.
inline void seal(std::vector<uint8_t>& file)
{
    uint32_t reg = 0xFFFFFFFFu;
    for (uint8_t b : file) {
        reg ^= b;
        for (int bit = 0; bit < 8; ++bit)
            reg = (reg & 1u) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    for (int shift = 0; shift < 32; shift += 8)
        file.push_back(static_cast<uint8_t>(reg >> shift));
}

inline std::vector<uint8_t> firmwareFile(const FirmwareFields& f)
{
    std::vector<uint8_t> file;
    auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    put(f.headerVersion, 2);
    put(static_cast<uint32_t>(21 + f.middle.size()), 2);
    put(f.imageSize.value_or(static_cast<uint32_t>(f.image.size())), 4);
    file.insert(file.end(), f.deviceSignature.begin(), f.deviceSignature.end());
    put(0, 4);
    put(f.pageSize, 2);
    file.insert(file.end(), f.applicationCRC.begin(), f.applicationCRC.end());
    put(f.descriptionLength.value_or(static_cast<uint8_t>(f.middle.size())), 1);
    file.insert(file.end(), f.middle.begin(), f.middle.end());
    file.insert(file.end(), f.image.begin(), f.image.end());
    seal(file);
    return file;
}

inline wxString writeFile(const TempDir& dir, const wxString& name, const std::vector<uint8_t>& bytes)
{
    const wxString path = dir.file(name);
    wxFFile out(path, "wb");
    out.Write(bytes.data(), bytes.size());
    return path;
}
