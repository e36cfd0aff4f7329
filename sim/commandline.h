#pragma once
// The options of the varnocfg-sim program and its --help text, which documents every
// convention of the simulated card.
#include "sim/simulator.h"

#include <string>
#include <vector>

namespace varnosim {

struct CommandLine
{
    Options options;   // what the options before the first --link set
    // One entry per card: each --link starts a card with the options above and takes the
    // options that follow it up to the next --link. Without --link, one card of `options`.
    std::vector<Options> cards;
    int replugMs = -1;   // after a hang-up: come back after this long, or end (-1)
    bool help = false;
    bool version = false;
};

bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error);
std::string helpText();

} // namespace varnosim
