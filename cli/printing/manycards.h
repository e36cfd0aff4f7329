#pragma once
// read, write and update on several ports at once, run by the station's engine
// (station/cardsrun.h): each card its own job, with its own port object, on its own thread.
// The jobs are the one-card commands, unchanged; their output goes through cardlines.h to
// the run's screen (cardscreen.h). At the end a summary names each port's result, or with
// --json one document holds an object per card. A single card with --json prints the same
// document, holding one card.
//
// The document, members in this order:
//     {"cards":[{"port":    "COM3", or the device path given; null when no port was found,
//               "device":  the device the port maps to; null as the port,
//               "result":  "ok" or "failed",
//               "exitCode":the card's exit code,
//               "problem": why the card failed, never empty then; null on success,
//               "verified":true when the card confirmed the result (an update's CRC
//                          check, write --verify's read-back), false when an update's
//                          was not confirmed, null where no check was asked for,
//               "output":  the JSON the command prints for one card, or null,
//               "model", "serial": as the card gave them; null where the job did not ask,
//               "file", "fileCrc", "fileSha256": update's firmware file by its full path,
//                          its application CRC and its SHA-256; null for read and write,
//               "seconds": how long the card's job took, to the millisecond,
//               "details": where a failed update stopped, {"block": counted from 1,
//                          "address": its flash byte address, "kind": "refused" (the
//                          bootloader answered another byte than its acknowledgement),
//                          "silent" or "unplugged" (the line was lost)}; null where no
//                          block write failed,
//               "recorded":whether the card's record was written; null when the run keeps
//                          no record}, ...],
//      "exitCode":     the run's exit code, as the program ends with it,
//      "ok", "okUnverified", "failed", "interrupted": the cards of each result, as the
//                      records name them ("ok-unverified": succeeded, not confirmed),
//      "missing":      the cards --expect counted on that the scan did not find; 0 without it}
// A run refused before any card was touched (a usage error, a firmware or --from file that
// cannot be used, a record file that cannot be opened) prints {"cards": [], "error": the
// message} with the verdict after it.
// update --all adds, between "cards" and the verdict:
//   "unansweredPorts": [{"port": "COM6", "device": ..., "reason": "no card answered"}, ...]:
//                      the ports of the scan where a device is but no card was found,
//   "expectedCards":   the number of --expect, or null.

#include "cli/commands/unansweredports.h"
#include "json/json.h"
#include "station/cardsrun.h"

#include <wx/string.h>

#include <functional>
#include <utility>
#include <vector>

struct CliContext;
struct Command;

// A card's object of the document, with the command's output for one card (or null).
Json cardJson(const CardOutcome& outcome, Json output);

// Runs the command on every port of --port at once, or with --json or a record on the one
// card of a run without a port list. The exit code: 0 when every card succeeded, otherwise the
// highest among the cards.
int runOnEveryPort(const Command& command, CliContext& context);

// Says once why the run cannot start, and with --json prints the document of no cards that
// holds it; the exit code.
int refuseRun(bool json, int exitCode, const wxString& problem);

struct CardsRun
{
    // The one card of a run without a port list, which prints no summary.
    bool alone = false;
    // Each card's lines held until its job ends, then written together, in port order.
    bool linesTogether = false;
    // A scan's run (update --all), whose document has the members above; the ports where
    // no card was found are listed among the cards in the summary.
    bool scan = false;
    std::vector<PortNote> unanswered;
    // --expect: fewer cards that succeeded is a failure, with the exit code of a card that
    // did not answer when fewer were found, else the highest among the cards. 0: no number.
    int expected = 0;
};

// Runs job(k) for each card k at once, with the context of the card on ports[k] (its
// outcome filled as the job learns the card); then the summary, or the JSON document. Each
// card is recorded when its job ends, when the context's run is. The exit code as above; a
// record that could not be written makes it at least a file error.
int runCardJobs(const std::vector<CardPort>& ports, const CliContext& context,
                const std::function<int(size_t, CardOutcome&)>& job, const CardsRun& how = {});
