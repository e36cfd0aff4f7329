// The frame receiver on whatever the card sends: a field read, then frames taken one
// after another until the input is used up.
#include "card/cardprotocol.h"
#include "fuzz/memoryport.h"

namespace {

// Long enough for a whole input to be taken; spent in full only by the last call, which
// waits for an ETX that never comes.
constexpr uint32_t kTimeout = 5;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryPort port(data, size);
    wxString text;
    readCardField(port, "MDL", text, kTimeout, 1);
    while (port.pending())
        receiveFrame(port, text, kTimeout);
    (void)valueToWire(text);
    return 0;
}
