#pragma once
// Port numbers (COM1 = 1) to device paths. An entry <program folder>/ports/comN, normally
// a symbolic link, wins even when it points nowhere: the technician meant that device.
// Otherwise:
//   COM1-COM4    /dev/ttyS0-3      the board's own UARTs
//   COM5-COM12   /dev/ttyUSB0-7    USB adapters with their own chip (FTDI, CH340, PL2303)
//   COM13-COM16  /dev/ttyACM0-3    USB CDC adapters
//   COM17 and up /dev/ttyS4 and up
// so a scan of COM1-COM16 reaches the usual USB adapters. Port 0 maps to nothing.
// On Windows port N is \\.\COMN, the name the system gives it; there is no ports/ folder.

#include <wx/string.h>

#include <cstdint>

// The folder whose ports/ entries count. Set once at start-up, before any port is used.
void setProgramFolder(const wxString& folder);
const wxString& programFolder();

// The device of a port number under the given program folder; empty for port 0.
wxString devicePathForPort(uint8_t port, const wxString& folder);
// The same under the folder set at start-up.
wxString devicePathForPort(uint8_t port);
