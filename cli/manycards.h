#pragma once
// read, write and update on several ports at once: each card its own job, with its own
// port object, on its own thread. The jobs are the one-card commands, unchanged; their
// output goes through cardoutput.h. At the end a summary names each port's result, or
// with --json one document holds an object per card.

#include <vector>

struct CliContext;
struct Command;
class wxString;

// The exit code: 0 when every card succeeded, otherwise the highest among the cards.
int runOnEveryPort(const Command& command, CliContext& context);
