#pragma once
// Port numbers (COM1 = 1) to device paths. An entry <ports folder>/comN, normally a
// symbolic link, wins even when it points nowhere: the technician meant that device.
// Otherwise:
//   COM1-COM4    /dev/ttyS0-3      the board's own UARTs
//   COM5-COM12   /dev/ttyUSB0-7    USB adapters with their own chip (FTDI, CH340, PL2303)
//   COM13-COM16  /dev/ttyACM0-3    USB CDC adapters
//   COM17 and up /dev/ttyS4 and up
// so a scan of COM1-COM16 reaches the usual USB adapters. Port 0 maps to nothing.
// On Windows port N is \\.\COMN, the name the system gives it; the ports folder is not used.

#include <wx/string.h>

#include <cstdint>

class PortNames
{
public:
    // Without a folder: the table above alone.
    PortNames() = default;
    explicit PortNames(const wxString& portsFolder) : m_folder(portsFolder) {}

    // The device of a port number; empty for port 0.
    wxString devicePath(uint8_t port) const;
    const wxString& folder() const { return m_folder; }

private:
    wxString m_folder;
};
