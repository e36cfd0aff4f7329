// The firmware file loader on hostile files. Each input is loaded twice: as it is, and
// with its last four bytes replaced by the right check, so that mutations get past the
// CRC to the header and structure checks instead of dying at the first one.
#include "firmware/firmwarebuilder.h"
#include "firmware/firmwareloader.h"
#include "fuzz/nullobserver.h"
#include "fuzz/tempfile.h"

namespace {

void load(const std::vector<uint8_t>& bytes)
{
    writeFuzzFile(bytes.data(), bytes.size());
    std::ifstream stream;
    std::vector<uint8_t> image;
    std::optional<FirmwareHeader> header;
    NullObserver observer;
    if (loadFirmwareFile(fuzzFilePath(), stream, image, header, observer) != FirmwareLoadResult::Loaded)
        return;
    // What the update and the file report read from an accepted file.
    const uint8_t* first = header->image();
    const uint8_t* last = first + header->imageSize();
    volatile uint8_t sum = 0;
    for (const uint8_t* byte = first; byte != last; ++byte)
        sum = static_cast<uint8_t>(sum + *byte);
    (void)header->description();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    load(bytes);
    if (bytes.size() >= fileCheckSize) {
        bytes.resize(bytes.size() - fileCheckSize);
        appendFileCheck(bytes);
        load(bytes);
    }
    return 0;
}
