#pragma once
// Loading a firmware file: the whole file is read into memory, its CRC, header version and
// structure are checked, and every step is reported to the observer. The bytes are kept
// exactly as read; the header view is set once the CRC has passed and kept only for a file
// that passed every check.
//
// Beyond the image size being a multiple of 16, the structure check refuses a file too
// short for its header and check bytes, an empty image, a description or image that does
// not lie between the two (an image starting inside the header included), and a page size
// of 0: the update erases the card before it programs the image page by page.

#include "firmware/firmwareheader.h"

#include <wx/string.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <vector>

class FirmwareObserver;

enum class FirmwareLoadResult
{
    NoFile,     // the path names no file: nothing changed but the log and the gauge
    CannotOpen, // the file could not be opened: nothing is loaded
    Failed,     // read, but too large, corrupted or malformed: nothing is loaded
    Loaded,
};

constexpr size_t maximumFirmwareFileSize = 0x100000;
constexpr size_t fileCheckSize = 4;
constexpr size_t firmwareFileMinimum = FirmwareHeader::size + fileCheckSize;

// The stream is opened on the path for the load and closed as soon as the bytes are read.
// `failure`, when given, receives why a load that could not open the file or failed did not
// load it: the log line that said so.
FirmwareLoadResult loadFirmwareFile(const wxString& path, std::ifstream& stream,
                                    std::vector<uint8_t>& image,
                                    std::optional<FirmwareHeader>& header,
                                    FirmwareObserver& observer, wxString* failure = nullptr);

// True when the header's description, image and page size fit a file of this length.
bool firmwareStructureIsSound(const FirmwareHeader& header, size_t fileLength);
