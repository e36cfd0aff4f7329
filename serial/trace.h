#pragma once
// An optional observer of a port's traffic, for wire logs. The port reports the bytes it
// has written from the thread that calls its operations, and the bytes it has read from
// its watcher thread, so an implementation must accept calls from both at once.

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

class SerialTrace
{
public:
    virtual ~SerialTrace() = default;

    virtual void sent(const uint8_t* data, size_t length) = 0;
    virtual void received(const uint8_t* data, size_t length) = 0;
    // Events around the bytes: opening, purging, a write time-out, a hang-up, closing.
    virtual void note(const wxString& what) = 0;
};
