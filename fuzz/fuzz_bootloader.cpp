// The bootloader's replies: a whole update of a small firmware file with the input as
// everything the card answers, then the single-byte reads and writes on what is left.
#include "firmware/avrbootloader.h"
#include "firmware/firmwarebuilder.h"
#include "firmware/firmwareheader.h"
#include "firmware/updatesequence.h"
#include "fuzz/memoryport.h"
#include "fuzz/nullobserver.h"

#include <cstdlib>

namespace {

// Three pages of 32 bytes, the last one short, for the simulated card's signature.
const std::vector<uint8_t>& firmwareFile()
{
    static const std::vector<uint8_t> file = [] {
        FirmwareContents contents;
        contents.headerVersion = FirmwareHeader::currentVersion;
        contents.deviceSignature = {0x1E, 0x97, 0x05};
        contents.pageSize = 32;
        contents.applicationCRC = {0x12, 0x34, 0x56};
        contents.description = "fuzz";
        for (int i = 0; i < 80; ++i)
            contents.image.push_back(static_cast<uint8_t>(i));
        std::vector<uint8_t> built;
        if (!buildFirmwareFile(contents, built))
            std::abort();
        return built;
    }();
    return file;
}

void singleExchanges(AVRBootloader& bootloader)
{
    std::array<uint8_t, 3> version{};
    bootloader.readVersion(version[0], version[1], version[2]);
    uint32_t fuses = 0;
    bootloader.readFuseBits(fuses);
    uint8_t byte = 0;
    bootloader.readLockBits(byte);
    bootloader.readExtendedFuseBits(byte);
    bootloader.writeLockBits(0x3F);
    bootloader.writeFlashByte(0x12345, 0xAA);
    bootloader.writeEEPROMByte(0x10, 0x55);
    bootloader.eraseEEPROM();
    bootloader.setPageSize(0);
    bootloader.writeFlashBlocks(firmwareFile().data(), 8, nullptr);
    bootloader.setPageSize(3);
    bootloader.writeFlashBlocks(firmwareFile().data(), 7, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FirmwareHeader header(firmwareFile().data());
    NullObserver observer;
    const auto closedPort = [data, size](uint8_t) {
        auto port = std::make_unique<MemoryPort>(data, size);
        port->closePort();
        return port;
    };
    updateFirmware(closedPort, header, observer, PortRange{1, 2});

    MemoryPort port(data, size);
    port.closePort();
    port.openPort(1, 38400, 8, 0, 0, 0);
    AVRBootloader bootloader(&port);
    singleExchanges(bootloader);
    return 0;
}
