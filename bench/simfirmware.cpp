/*
 * Fills an image with a fixed pattern, labels it with the simulator's own signature, page size and
 * CRC, and has the firmware builder turn it into file bytes.
 */
#include "bench/simfirmware.h"

#include "firmware/firmwarebuilder.h"
#include "sim/conventions.h"

#include <fstream>

std::vector<uint8_t> simFirmwareFile(std::size_t imageSize)
{
    FirmwareContents contents;
    contents.deviceSignature = varnosim::kSignature;
    contents.pageSize = static_cast<uint16_t>(varnosim::kPageSize);
    contents.image.resize(imageSize);
    // The remainder runs from 0 to 254, so 0xFF cannot occur: i = 36 gives 252, i = 37 gives 259 %
    // 255 = 4.
    for (std::size_t i = 0; i < imageSize; ++i)
        contents.image[i] = static_cast<uint8_t>(i * 7 % 0xFF);
    contents.applicationCRC = varnosim::applicationCrc(contents.image.data(), contents.image.size());
    std::vector<uint8_t> file;
    buildFirmwareFile(contents, file);
    return file;
}

bool writeSimFirmwareFile(std::size_t imageSize, const std::string& path)
{
    const std::vector<uint8_t> file = simFirmwareFile(imageSize);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return !file.empty() && out.good();
}
