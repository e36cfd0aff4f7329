#pragma once
// A station: a watch over a list of ports where cards are put in, updated and taken out
// again, until it is stopped or has updated its count of cards.
//
// Each watched port goes empty → cardFound (the bootloader answered "VRNBOOT" at 38400
// bit/s) → updating → checking (the CRC check, then the new firmware asked who it is,
// newfirmware.h) → identified → its result (in the card's outcome) → waitingForRemoval →
// empty. A card is new only after its port was seen empty, so a card that stays where it
// was updated is never updated twice; the ports as they are at the start count as empty.
// A port is empty when its device is gone, or when neither the bootloader nor the
// application answers two probes in a row; and where the updated card's new firmware
// answered, as soon as a bootloader answers instead: that card runs its firmware until it is
// taken out, so the bootloader is the next card, put in quicker than two probes. A port whose device is not there (an adapter
// not plugged in yet, a ports/comN link not made yet, a Windows COM port that has not
// arrived) is looked at all the same and watched from the moment it appears; one that
// vanishes during an update ends its card as failed, "the adapter was unplugged".
//
// Every port has a thread of its own that looks at it about once a second, twice while a
// card is in it (a look at a port without a device costs a file-system lookup; a silent one
// a quarter of a second of waiting at each speed asked), and runs each of its cards on that
// thread with a port object of its own: startCard, the update, the new firmware's answer,
// endCard, which records it (cardsrun.h). A card's update starts within about a second and
// a half of its arrival.
//
// A stop (the setup's CancelFlag) ends the watch: a card being updated is told that the
// update failed, as any stopped update is ('q' '1'), and ends interrupted; the ports see the
// stop within a tenth of a second, or once the probe in progress has had its answer. With a count, the watch starts no more than that many cards and ends once the last
// of them has ended.
//
// The events go to the observer as stationobserver.h says; watchPorts blocks until the
// watch has ended (a window runs it on a worker thread).

#include "firmware/bootloaderscan.h"
#include "serial/portnames.h"
#include "station/cardsrun.h"

#include <string>
#include <vector>

class FirmwareHeader;

// The cards of a session, or of one of its ports, by their result: passed (updated and
// confirmed), not verified (updated, but not confirmed by the card) and failed (every other
// end, interrupted ones included).
struct WatchTotals
{
    size_t passed = 0;
    size_t failed = 0;
    size_t notVerified = 0;

    void add(const CardOutcome& outcome);
    size_t cards() const { return passed + failed + notVerified; }
    // The share of the cards that passed, from 0 to 1; 0 before the first card. A card not
    // verified is not counted as good: nobody saw its image checked.
    double yield() const;
};

struct WatchedPort
{
    wxString port; // "COM3"
    WatchTotals totals;
};

struct WatchSummary
{
    WatchTotals totals;
    std::vector<WatchedPort> ports; // in the order watched
    // The highest exit code among the cards; 0 when all passed or none came.
    int exitCode = 0;
};

struct WatchSetup
{
    // The COM numbers watched, in the order shown.
    std::vector<uint8_t> ports = defaultPorts();
    PortNames names;
    // A new, closed port object for a port number (with a trace, say); null: the system's
    // serial port on the names above.
    PortFactory makePort;
    // A loaded firmware file that passed its checks; it outlives the watch.
    const FirmwareHeader* firmware = nullptr;
    // The file by its full path and its SHA-256 (lower-case hex), as each card's outcome and
    // record name it.
    wxString file;
    std::string fileSha256;
    // Only a card that checked the image and whose new firmware answered passes; every other
    // success fails (newfirmware.h, UpdateControls::verifiedOnly). The cards' exit codes are
    // those of updateexitcode.h.
    bool requireVerified = false;
    // The cards after which the watch ends; 0: until stopped.
    size_t count = 0;
    // The stop, the exit code of a stopped card and the record, as for a run of cards.
    CardsRunSetup run;
    // Where the system keeps the adapters' stable names (devicefiles.h); tests give another.
    wxString serialFolder = "/dev/serial";
    // How often a port is looked at while no card of its own works on it.
    uint32_t probeIntervalMs = 1000;

    static std::vector<uint8_t> defaultPorts();
};

// Runs the watch until it is stopped, or until `count` cards have ended.
WatchSummary watchPorts(const WatchSetup& setup, StationObserver& observer);

// How the card's outcome names the adapter for good: the first of its stable names.
wxString stableNameOf(const wxString& device, const wxString& serialFolder);
