#pragma once
// What the cards of a run or a watch tell their front end while they work: the command
// line prints it, the station window shows it. One event type for everything a card says;
// the outcome comes at the end as a value.
//
// The order, for each card: `started` first; then `line`, `error`, `progress` and `state`
// in the order they happen; `ended` last, once the card's record has been written (or could
// not be), carrying the outcome. Cards run side by side, so the events of different cards
// interleave; those of one card never overtake each other. In a watch a port's next card
// starts with `started` again, with a new index.
//
// In a watch (watch.h) each watched port also says its state between cards, and the events
// of one port never overtake each other:
//     state empty (at the start, whether or not a device is there)
//     started, state cardFound, state updating, line/error/progress..., state checking,
//     [state identified,] ended, state waitingForRemoval, state empty
//     started ... (the next card, only after the port was seen empty)
// A port whose device comes or goes while it is empty says `state empty` again with
// `present` changed. The state events between cards carry the number of the port's last
// card, or noCard before its first.
//
// Thread contract: the observer is called on the card's own thread (its worker), never with
// a lock of the station held, and several cards call it at once: it must be safe for that,
// and it must not wait for a card (a window posts the event to its own thread and returns).

#include "station/cardoutcome.h"

#include <cstddef>
#include <cstdint>

// Where a watched port stands; a run of cards without a watch goes through the working
// states only.
enum class SocketState
{
    empty,             // no device, or nothing answers on it
    cardFound,         // the bootloader answered
    updating,          // the image is being written
    checking,          // the card checks the image, or its new firmware is asked who it is
    identified,        // the new firmware said its model and serial
    waitingForRemoval, // the card's result stands until it is taken out
};

struct CardEvent
{
    enum class Kind { started, line, error, progress, state, ended };
    static constexpr size_t noCard = static_cast<size_t>(-1);
    Kind kind = Kind::line;
    // The card's place in its run (the order of the ports given), or its number in a watch.
    size_t card = 0;
    wxString port;
    // line: one line of the job's log, without its line break, translated; error: a
    // message, possibly of several lines.
    wxString text;
    // progress: bytes written of the whole image (both 0 where the job only says what it is
    // doing, a wait); `text` is the job's own rendering of it where it has one (the command
    // line's bar), else empty.
    uint64_t done = 0;
    uint64_t total = 0;
    SocketState state = SocketState::empty;
    // state: the device the port maps to, whether it is there now, and the adapter's stable
    // name (empty where the system gives none).
    wxString device;
    bool present = false;
    wxString stableName;
    // ended: the outcome, valid for the call only.
    const CardOutcome* outcome = nullptr;
};

class StationObserver
{
public:
    virtual ~StationObserver() = default;
    virtual void cardEvent(const CardEvent& event) = 0;
};
