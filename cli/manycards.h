#pragma once
// read, write and update on several ports at once: each card its own job, with its own
// port object, on its own thread. The jobs are the one-card commands, unchanged; their
// output goes through cardoutput.h. At the end a summary names each port's result, or
// with --json one document holds an object per card.

#include <wx/string.h>

#include <functional>
#include <vector>

struct CliContext;
struct Command;

// Runs the command on every port of --port at once. The exit code: 0 when every card
// succeeded, otherwise the highest among the cards.
int runOnEveryPort(const Command& command, CliContext& context);

// Runs job(k) for each card k at once, its output that of the card named ports[k]; then
// the summary, or the JSON document. The exit code as above.
int runCards(const std::vector<wxString>& ports, bool json, const std::function<int(size_t)>& job);
