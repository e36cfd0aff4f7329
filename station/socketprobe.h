#pragma once
// What a watch asks of a port while no card of its own works on it: whether the device is
// there, whether the bootloader answers (a card to update), and whether anything answers
// at all (a card that is still in its socket, in its bootloader or running its firmware).
//
// Each probe opens the closed port object, sends the identification request once and waits
// for its answer (the bootloader's as cardprotocol.h says, up to a second for the first
// byte; any answer at all for a quarter of a second at each speed); a port that does not
// open answers nothing and costs nothing.

#include <wx/string.h>

#include <cstdint>
#include <string>

class SerialPort;

// Whether the device is there: a node, or a link that leads to one; on Windows a COM port
// the system knows. A ports/ link that points nowhere is a socket without its adapter.
bool devicePresent(const wxString& device);

// The bootloader's answer at 38400 bit/s; true leaves the port open for the update.
bool bootloaderAnswers(SerialPort& port, uint8_t number);

// Who sends anything, noise too, in answer to the identification request: the application
// (2400 bit/s, asked first: a card that was updated runs it), else the bootloader (38400
// bit/s), else nobody. The port is closed afterwards.
enum class SocketAnswer { nobody, application, bootloader };
SocketAnswer whoAnswers(SerialPort& port, uint8_t number);

// "VRNBOOT": how the bootloader names itself.
extern const char* const kBootloaderName;
