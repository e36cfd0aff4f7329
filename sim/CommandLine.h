#pragma once
// The options of the varnocfg-sim program and its --help text, which documents every
// convention of the simulated card.
#include "sim/Simulator.h"

#include <string>

namespace varnosim {

struct CommandLine
{
    Options options;
    int replugMs = -1;   // after a hang-up: come back after this long, or end (-1)
    bool help = false;
};

bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error);
std::string helpText();

} // namespace varnosim
