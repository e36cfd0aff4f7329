#pragma once
// The fastest an exchange can be on a real line: every byte of the simulated card's trace
// costs 10 bits at the speed it went at, both ways, and the card's modelled work ("card
// busy") comes on top. Requests and replies never overlap, so nothing can beat the sum.
#include <string>

struct LineLimit
{
    double lineSeconds = 0;
    double busySeconds = 0;
    long bytes = 0;
    long requests = 0;
    // The time stamps of the first and the last line with bytes on the wire.
    double firstByteAt = 0;
    double lastByteAt = 0;

    double seconds() const { return lineSeconds + busySeconds; }
    double wireSeconds() const { return lastByteAt - firstByteAt; }
};

// From a trace written by a paced simulated card. False when the file cannot be read.
bool lineLimitOfTrace(const std::string& path, LineLimit& limit);
