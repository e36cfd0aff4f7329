/*
 * Empties the ring before a request and, if a trace is set, notes the discarded bytes in hex and
 * decoded.
 */
#include "serial/serialport.h"

#include "serial/trace.h"
#include "serial/wirelog.h"

size_t SerialPort::discardPending()
{
    const std::vector<uint8_t> stray = rx.takeAll();
    if (!stray.empty() && trace) {
        wxString hex;
        for (const uint8_t byte : stray)
            hex << wxString::Format(" %02X", unsigned(byte));
        // A single 0x06 reads "discard 1 unasked byte: 06  <ACK>".
        trace->note(wxString::Format("discard %zu unasked byte%s:%s  %s", stray.size(),
                                     stray.size() == 1 ? "" : "s", hex,
                                     decodeWireBytes(stray.data(), stray.size())));
    }
    return stray.size();
}
