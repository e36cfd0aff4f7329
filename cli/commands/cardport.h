#pragma once
// The port on which read and write reach the card's application: the one given with
// --port, otherwise the one the window uses (the settings file beside the program).

#include "cli/options.h"
#include "serial/platformport.h"

struct CliContext;

// The port given with --port, otherwise the window's.
PortChoice cardPortChoice(const CliContext& context);

// Opens the port at the application's 2400 bit/s 8N1 with the --trace log attached.
// exitSuccess, or exitPort after telling the user.
int openCardPort(const CliContext& context, PlatformPort& port);
