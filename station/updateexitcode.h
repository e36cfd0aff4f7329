#pragma once
// A card's exit code for how its update ended: a card or bootloader that did not answer as
// expected is a communication error, an image the card cannot take or did not confirm a
// verification error.

#include "firmware/updatesequence.h"
#include "station/exitcode.h"

ExitCode updateExitCode(UpdateOutcome outcome);
