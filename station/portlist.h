#pragma once
// Ports as a list, as --port and a station's watched ports take them: numbers (also written
// COMn), ranges of numbers and device paths, separated by commas ("3,5,7-9", "COM3-COM5",
// "/dev/ttyUSB0,4"). The option may be given several times; the ports add up in the order
// given.

#include "serial/portnames.h"
#include "station/portchoice.h"

#include <vector>

// Appends the ports of one --port value; false with a message when a part is not a port.
bool parsePortList(const wxString& text, std::vector<PortChoice>& ports, wxString& error);

// A port named twice (the same number, or the same path) would be driven by two jobs at
// once: false with a message naming it.
bool eachPortOnce(const std::vector<PortChoice>& ports, wxString& error);

// Two names of one device (COM1 and the device it maps to, a link and its target) would
// drive it from two jobs at once just the same: false with a message naming both. A name
// that leads nowhere is compared as it is written.
bool eachDeviceOnce(const std::vector<PortChoice>& ports, const PortNames& names, wxString& error);
