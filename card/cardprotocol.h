#pragma once
// The card's identification request: the framed "GETID", answered with a frame holding the
// card's name. The bootloader answers it too, at its own line speed.

#include <string>

class SerialPort;

// The payload of the reply to "GETID", or an empty string (also for a null port). Unlike
// a field read, the first byte must be STX; a reply cut off before ETX gives what came
// before the cut. notifyOnReceive is restored afterwards.
std::string getCardId(SerialPort* port);
