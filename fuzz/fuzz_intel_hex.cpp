// The Intel HEX reader on hostile text, with the limit of a large card's flash.
#include "firmware/intelhex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> text(data, data + size);
    std::vector<uint8_t> image;
    wxString error;
    readIntelHex(text, 0x40000, image, error);
    return 0;
}
