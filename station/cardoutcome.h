#pragma once
// How one card's job ended, as a value: what the command line prints in its summary and its
// JSON, what the station window shows in a tile, and what the card's record holds all come
// from here, never from what was printed while the job ran.

#include "firmware/blockfailure.h"

#include <wx/string.h>

#include <cstdint>
#include <optional>

// ok: the job did what it was asked and the card confirmed it where it can; okUnverified: it
// did, but the card could not confirm it (an update whose CRC check was not 'Y'); failed;
// interrupted: a stop (Ctrl-C, SIGTERM, SIGHUP, the window's Stop) ended it before it ended
// on its own.
enum class CardResult { ok, okUnverified, failed, interrupted };

// "ok", "ok-unverified", "failed", "interrupted": the words of the records and the JSON.
const char* cardResultName(CardResult result);

// The result of a job that ended with exitCode: stopped, failed, or a success that is not
// verified where the card did not confirm it.
CardResult cardResultOf(int exitCode, bool stopped, std::optional<bool> verified);

// Where and how a failed update stopped, for a line that sorts its failures: empty where
// the job did not get that far or does not know.
struct ProblemDetails
{
    std::optional<int> block;         // the block being written, counted from 1
    std::optional<uint32_t> address;  // its flash byte address
    wxString kind;                    // "refused", "silent" or "unplugged"
};

// A block write's failure as the details name it; empty details where no block failed.
ProblemDetails problemDetailsOf(const BlockFailure& failure);

struct CardOutcome
{
    wxString port;       // "COM3", or the device path given; empty where no port was found
    wxString device;     // the device the port maps to
    wxString stableName; // the adapter as the system names it for good (by-path), if known
    wxString model;      // as the card gave them; empty where the job did not ask
    wxString serial;
    CardResult result = CardResult::ok;
    int exitCode = 0;
    // Whether the card confirmed what the job did (an update's CRC check, a write's
    // read-back); unset where no check was asked for.
    std::optional<bool> verified;
    std::optional<bool> eraseConfirmed;
    wxString bootVersion;
    wxString signature;
    wxString file;       // the firmware file, by its full path
    wxString fileCrc;    // its application CRC, six hex digits
    wxString fileSha256; // the whole file's SHA-256, lower-case hex
    // Why the card failed, or why a success is not verified, in one line; empty for a
    // confirmed success.
    wxString problem;
    ProblemDetails details;
    // UTC, ISO 8601 with milliseconds, as the records write them.
    wxString started;
    wxString ended;
    double seconds = 0;
    // Whether the card's record was written; unset where the run keeps none. Why not, in
    // the user's words.
    std::optional<bool> recorded;
    wxString recordProblem;
};
