#pragma once
// SerialPort over the Win32 communications API. Port N is the device \\.\COMN, so COM10
// and up work too; openDevice opens such a name directly. Share mode 0 keeps every other
// program out for as long as the port is open.
//
// Reads complete as RingPort describes; the watcher waits on the driver's receive events
// (or, where a driver cannot report them, on a read of one byte) and the port's stop event.
//
// When the device goes away (an adapter unplugged), the watcher stops listening to it and
// ends; writes fail from then on and waiting reads end at once.

#include "serial/ringports.h"

#include <wx/string.h>

#include <cstdint>

class com_win32 : public RingPort
{
public:
    explicit com_win32(wxEvtHandler* handler, PortNames names = PortNames())
        : RingPort(handler, std::move(names))
    {
    }
    ~com_win32() override;

    bool deviceOpens(const wxString& device) override;
    bool openDevice(const wxString& device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                    uint8_t stopBits, uint8_t flowControl) override;
    bool writeBytes(const uint8_t* data, int32_t length) override;
    bool purge() override;
    bool closePort() override;

private:
    // Win32 handles kept as void* so that this header does not drag <windows.h> into
    // everything that names a port. portHandle holds the device's handle as a long
    // (HandleToLong: Windows handles carry 32 significant bits, also on 64-bit systems).
    static unsigned long __stdcall watcherEntry(void* self);
    void receiveWatcher();

    // The overlapped write, its event and a copy of the bytes it sends, on the heap: a write
    // whose cancel the driver ignores is left to the driver, record and bytes, and the next
    // write gets a new record.
    struct WriteRecord;
    static WriteRecord* newWriteRecord();
    static void deleteWriteRecord(WriteRecord*& record);

    void* watcherThread = nullptr;
    void* stopEvent = nullptr;
    WriteRecord* writing = nullptr;
    uint32_t m_baudRate = 0;
};
