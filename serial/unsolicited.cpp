/*
 * Reads the announced number of bytes into a scratch vector dropped on return; a short read is
 * ignored.
 */
#include "serial/unsolicited.h"

#include "serial/commevent.h"
#include "serial/serialport.h"

#include <vector>

void discardUnsolicited(SerialPort& port, const wxCommEvent& event)
{
    const uint16_t count = static_cast<uint16_t>(event.byteCount);
    std::vector<uint8_t> discarded(count);
    port.readBytes(discarded.data(), count, count, 500);
}
