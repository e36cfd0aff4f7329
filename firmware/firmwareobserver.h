#pragma once
// Where loading a firmware file and updating the card report their steps: the firmware
// page's log list, status bar and gauge in the window, standard output in the command
// line. The steps and their texts live in the core; an observer only shows them. Texts
// arrive translated.

#include "firmware/blockfailure.h"
#include "firmware/progressgauge.h"

#include <wx/string.h>

#include <optional>

// How the bootloader heard the update's end ('q' and the result).
enum class EndTold
{
    NotTold,         // the run did not get so far, or ended without telling it
    Acknowledged,    // sent, and the bootloader acknowledged it
    NotAcknowledged, // sent, but no acknowledgement came (or none was waited for)
    NotSent,         // the line was lost: it could not be sent
};

// What an update found out beyond its outcome.
struct UpdateFacts
{
    // The card confirmed the written image: its CRC check answered 'Y'. Every other
    // success stands on acknowledged blocks alone.
    bool verified = false;
    // Whether the bootloader acknowledged the erase; unset when the run did not get to it.
    // Without it the blocks may have been programmed over the old image, which only a CRC
    // check can rule out.
    std::optional<bool> eraseConfirmed;
    // The last 'q' of the run, and the result it carried ('0' success, '1' failure).
    EndTold endTold = EndTold::NotTold;
    char endResult = 0;
    // Why a success is not verified, in one line, translated; empty for a verified one.
    wxString unverifiedReason;
    // As the bootloader told them ("1.0.4", "1E 97 05"); empty when not learnt.
    wxString bootVersion;
    wxString signature;
    // For a failure, what went wrong in one line, translated, with the details a
    // production line needs (signatures, the block, the boot version); empty on success.
    wxString problem;
    // For a block write the bootloader did not acknowledge: which block, where, and how it
    // failed; block 0 where no block failed.
    BlockFailure failedBlock;
};

class FirmwareObserver
{
public:
    virtual ~FirmwareObserver() = default;

    virtual void clearLog() = 0;
    virtual void log(const wxString& line) = 0;
    // Replaces the last line of the log: a step that was announced now has its result.
    virtual void replaceLog(const wxString& line) = 0;
    // The running status message (status field 0 in the window).
    virtual void status(const wxString& text) = 0;
    // The port in use ("COM3"), or empty (status field 1 in the window).
    virtual void portStatus(const wxString& text) = 0;
    virtual ProgressGauge& gauge() = 0;
    // Between steps: let the display catch up with what was reported.
    virtual void dispatch() = 0;
    // Once, when an update on a bootloader that answered ends, whatever the end.
    virtual void updateEnded(const UpdateFacts& facts) { static_cast<void>(facts); }
};
