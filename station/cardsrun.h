#pragma once
// A job on many cards at once: each card its own thread and its own port object (the job
// opens it), its events to the observer, its outcome back as a value. When a stop is asked
// for, the cards still working end at their next step; one that had ended keeps its own
// result. Each card is recorded as soon as its job ends, before its `ended` event.

#include "station/cardreport.h"

#include <functional>
#include <vector>

class CancelFlag;
class StationRecord;

// A card's port and its device, as far as known before its job starts (a single card's job
// may find its port itself: the job then sets them in the outcome).
struct CardPort
{
    wxString port;
    wxString device;
};

// The job of card k: what it learns goes into report.outcome(); it returns the card's exit
// code (0 for success). A success whose outcome says verified == false is ok-unverified.
using CardJob = std::function<int(size_t k, CardReport& report)>;

struct CardsRunSetup
{
    // The stop of the whole run; null when nothing can stop it.
    const CancelFlag* stop = nullptr;
    // The exit code of a card the stop ended, asked once the card has ended (the command
    // line's depends on the signal that came first).
    std::function<int()> stoppedExitCode;
    // Where every card is recorded; null when the run keeps no record.
    StationRecord* record = nullptr;
};

std::vector<CardOutcome> runCards(const std::vector<CardPort>& ports, const CardJob& job, StationObserver& observer,
                                  const CardsRunSetup& setup);

// The end of one card's job, as runCards and a watch make it: its result from the exit
// code and the stop, the problem it always has when it failed, its times, its record, then
// its `ended` event.
void endCard(CardReport& report, int exitCode, bool stopped, const CardsRunSetup& setup, StationObserver& observer);
// Marks the card's start in its outcome, with its port's stable name (the USB socket its
// adapter is plugged into) where the system has one, and tells the observer.
void startCard(CardReport& report, StationObserver& observer);
