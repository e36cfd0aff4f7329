#pragma once
// --port as a list: numbers (also written COMn), ranges of numbers and device paths,
// separated by commas ("3,5,7-9", "COM3-COM5", "/dev/ttyUSB0,4"). The option may be given
// several times; the ports add up in the order given.

#include "cli/options.h"

#include <vector>

// Appends the ports of one --port value; false with a message when a part is not a port.
bool parsePortList(const wxString& text, std::vector<PortChoice>& ports, wxString& error);

// A port named twice (the same number, or the same path) would be driven by two jobs at
// once: false with a message naming it.
bool eachPortOnce(const std::vector<PortChoice>& ports, wxString& error);
