// The identification reader on whatever the card sends, asked again until the input is
// used up.
#include "card/cardprotocol.h"
#include "fuzz/memoryport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryPort port(data, size);
    while (port.pending())
        (void)getCardId(&port);
    return 0;
}
