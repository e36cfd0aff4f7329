#pragma once
// What the notify handler does with a wxCommEvent: the bytes the event announces arrived
// while no exchange was running, so nobody wants them; take them out of the ring (waiting
// up to 500 ms for them) and throw them away, so that they do not pile up.

class SerialPort;
class wxCommEvent;

void discardUnsolicited(SerialPort& port, const wxCommEvent& event);
