#pragma once
// SerialPort over a POSIX terminal device. Port numbers reach devices through the port
// names it was made with; openDevice opens a path directly. The device is held exclusively
// (see exclusiveopen_posix.h) for as long as the port is open.
//
// Reads complete as RingPort describes; the watcher polls the device and the port's stop
// event.
//
// A write completes once the driver reports the bytes sent, within the write time-out.
// Closing the port puts the device's line settings back as they were before it was opened.
//
// When the device hangs up (an adapter unplugged), the watcher stops listening to it and
// only waits to be ended; writes fail from then on and waiting reads end at once.

#include "serial/ringports.h"

#include <wx/string.h>

#include <termios.h>
#include <thread>

class com_posix : public RingPort
{
public:
    explicit com_posix(wxEvtHandler* handler, PortNames names = PortNames())
        : RingPort(handler, std::move(names))
    {
    }
    ~com_posix() override;

    bool deviceOpens(const wxString& device) override;
    bool openDevice(const wxString& device, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                    uint8_t stopBits, uint8_t flowControl) override;
    bool writeBytes(const uint8_t* data, int32_t length) override;
    bool purge() override;
    bool closePort() override;

private:
    void receiveWatcher(int device, int stop);
    bool writeFailed(const wxString& what);

    std::thread watcherThread;
    int stopEvent = -1;
    uint32_t m_baudRate = 0;
    termios m_originalSettings{};
};
