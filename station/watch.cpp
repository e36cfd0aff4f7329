#include "station/watch.h"

#include "card/cancellation.h"
#include "firmware/firmwareheader.h"
#include "serial/devicefiles.h"
#include "serial/platformport.h"
#include "station/cardfirmwareevents.h"
#include "station/newfirmware.h"
#include "station/socketprobe.h"
#include "station/updateoutcome.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// How often the watch looks at the stop.
constexpr auto kStopLook = std::chrono::milliseconds(100);
// Silent probes in a row after which a card counts as taken out.
constexpr int kSilentProbesForEmpty = 2;

class Watch
{
public:
    Watch(const WatchSetup& setup, StationObserver& observer) : m_setup(setup), m_observer(observer)
    {
        for (const uint8_t number : setup.ports)
            m_summary.ports.push_back({wxString::Format("COM%d", int(number)), {}});
    }

    WatchSummary run()
    {
        std::vector<std::thread> threads;
        m_watching = m_setup.ports.size();
        for (size_t at = 0; at < m_setup.ports.size(); ++at)
            threads.emplace_back([this, at] {
                watchPort(at);
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    --m_watching;
                }
                m_changed.notify_all();
            });
        // The stop is set without a word (by a signal handler, say): one look for all the
        // ports, which wake only when it comes or their next look is due.
        {
            std::unique_lock<std::mutex> lock(m_lock);
            while (m_watching > 0) {
                m_changed.wait_for(lock, kStopLook);
                if (stopped())
                    m_changed.notify_all();
            }
        }
        for (std::thread& thread : threads)
            thread.join();
        return m_summary;
    }

private:
    // One port's life: looked at while empty, its cards updated one after the other.
    void watchPort(size_t at);
    // The card whose bootloader answered on the open port; its thread is the port's.
    // Updates the card; whether its new firmware answered (it runs in the socket).
    bool updateCard(size_t at, size_t card, std::unique_ptr<SerialPort> port);
    std::unique_ptr<SerialPort> newPort(uint8_t number) const
    {
        return m_setup.makePort ? m_setup.makePort(number) : std::make_unique<PlatformPort>(nullptr, m_setup.names);
    }
    void portState(size_t at, size_t card, SocketState state, bool present) const;
    bool stopped() const { return cancelRequested(m_setup.run.stop); }
    // The stop, or the count's last card ended.
    bool finished()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return finishedLocked();
    }
    bool finishedLocked() const { return stopped() || (m_setup.count > 0 && m_ended >= m_setup.count); }
    // A place for one more card within the count; its number in the watch.
    bool claimCard(size_t& card);
    void cardEnded(size_t at, const CardOutcome& outcome);
    // Waits for the next look at the port, counted from the start of the last one, sooner
    // while a card is in it; false once the watch is over.
    bool pause(Clock::time_point lookStart, bool cardIn);

    const WatchSetup& m_setup;
    StationObserver& m_observer;
    std::mutex m_lock;
    std::condition_variable m_changed;
    size_t m_watching = 0;
    size_t m_claimed = 0;
    size_t m_ended = 0;
    WatchSummary m_summary;
};

void Watch::portState(size_t at, size_t card, SocketState state, bool present) const
{
    CardEvent event;
    event.kind = CardEvent::Kind::state;
    event.card = card;
    event.port = m_summary.ports[at].port;
    event.state = state;
    event.device = m_setup.names.devicePath(m_setup.ports[at]);
    event.present = present;
    event.stableName = present ? stableNameOf(event.device, m_setup.serialFolder) : wxString();
    m_observer.cardEvent(event);
}

bool Watch::claimCard(size_t& card)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (finishedLocked() || (m_setup.count > 0 && m_claimed >= m_setup.count))
        return false;
    card = m_claimed++;
    return true;
}

void Watch::cardEnded(size_t at, const CardOutcome& outcome)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_ended;
        m_summary.totals.add(outcome);
        m_summary.ports[at].totals.add(outcome);
        m_summary.exitCode = std::max(m_summary.exitCode, outcome.exitCode);
    }
    m_changed.notify_all();
}

bool Watch::pause(Clock::time_point lookStart, bool cardIn)
{
    const auto until = lookStart + std::chrono::milliseconds(cardIn ? m_setup.probeIntervalMs / 2
                                                                     : m_setup.probeIntervalMs);
    std::unique_lock<std::mutex> lock(m_lock);
    return !m_changed.wait_until(lock, until, [this] { return finishedLocked(); });
}

void Watch::watchPort(size_t at)
{
    // The library's reports repeat what the cards' lines say.
    wxLogNull quiet;
    const uint8_t number = m_setup.ports[at];
    size_t lastCard = CardEvent::noCard;
    bool present = devicePresent(m_setup.names.devicePath(number));
    portState(at, lastCard, SocketState::empty, present);
    bool cardIn = false;
    bool firmwareRuns = false;
    int silentProbes = 0;
    Clock::time_point lookStart;
    do {
        lookStart = Clock::now();
        // Asked each time: a ports/comN link made while watching takes the port over.
        const wxString device = m_setup.names.devicePath(number);
        const bool there = devicePresent(device);
        if (!cardIn) {
            if (there != present)
                portState(at, lastCard, SocketState::empty, there);
            present = there;
            if (!there)
                continue;
            std::unique_ptr<SerialPort> port = newPort(number);
            size_t card = 0;
            if (!bootloaderAnswers(*port, number))
                continue;
            if (!claimCard(card)) {
                port->closePort();
                continue;
            }
            lastCard = card;
            firmwareRuns = updateCard(at, card, std::move(port));
            cardIn = true;
            silentProbes = 0;
            portState(at, lastCard, SocketState::waitingForRemoval, devicePresent(device));
            continue;
        }
        // The card's result stands until it has been taken out. A silent probe is asked
        // again at once, so that the next card, put in a second or two later, is seen as new.
        // A card whose new firmware answered runs it until it is taken out: a bootloader in
        // its socket is the next card, put in before two silent probes could pass, and is
        // not to be missed.
        while (cardIn) {
            const SocketAnswer answer = there ? whoAnswers(*newPort(number), number) : SocketAnswer::nobody;
            if (answer == SocketAnswer::application || (answer == SocketAnswer::bootloader && !firmwareRuns)) {
                silentProbes = 0;
                break;
            }
            if (answer == SocketAnswer::nobody && there && ++silentProbes < kSilentProbesForEmpty)
                continue;
            if (there && ++silentProbes < kSilentProbesForEmpty)
                continue;
            cardIn = false;
            present = there;
            portState(at, lastCard, SocketState::empty, there);
        }
    } while (pause(lookStart, cardIn));
}

bool Watch::updateCard(size_t at, size_t card, std::unique_ptr<SerialPort> port)
{
    const uint8_t number = m_setup.ports[at];
    const FirmwareHeader& firmware = *m_setup.firmware;
    CardOutcome outcome;
    outcome.port = m_summary.ports[at].port;
    outcome.device = m_setup.names.devicePath(number);
    outcome.stableName = stableNameOf(outcome.device, m_setup.serialFolder);
    takeFirmwareFile(outcome, m_setup.file, firmware, m_setup.fileSha256);
    CardReport report(card, outcome, m_observer);
    const auto start = Clock::now();
    startCard(report, m_observer);
    report.state(SocketState::cardFound);

    report.state(SocketState::updating);
    CardFirmwareEvents events(report, firmware.imageSize(), firmware.pageSize());
    FoundBootloader found{number, kBootloaderName, std::move(port)};
    const UpdateOutcome updated =
        updateFoundBootloader(found, firmware, events, {m_setup.run.stop, m_setup.requireVerified});
    events.finish();
    takeUpdateFacts(outcome, updated, events.facts().value_or(UpdateFacts()));
    int exitCode = outcome.exitCode;
    bool firmwareRuns = false;
    if (updated == UpdateOutcome::Updated) {
        const NewFirmwareAnswer answer = askNewFirmware(*newPort(number), number, m_setup.run.stop);
        exitCode = noteNewFirmware(outcome, answer, m_setup.requireVerified, exitCode);
        firmwareRuns = answer.answered;
        if (answer.answered)
            report.state(SocketState::identified);
    } else if (updated != UpdateOutcome::Interrupted) {
        // The update has closed the port: a device gone now went during the update.
        if (found.port->hungUp() || !devicePresent(outcome.device)) {
            const wxString unplugged = _("the adapter was unplugged");
            outcome.problem = outcome.problem.empty() ? unplugged : unplugged + ": " + outcome.problem;
            outcome.details.kind = "unplugged";
        }
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    endCard(report, exitCode, updated == UpdateOutcome::Interrupted, m_setup.run, m_observer);
    cardEnded(at, outcome);
    return firmwareRuns;
}

} // namespace

void WatchTotals::add(const CardOutcome& outcome)
{
    switch (outcome.result) {
    case CardResult::ok: ++passed; break;
    case CardResult::okUnverified: ++notVerified; break;
    case CardResult::failed:
    case CardResult::interrupted: ++failed; break;
    }
}

double WatchTotals::yield() const
{
    return cards() == 0 ? 0.0 : double(passed) / double(cards());
}

std::vector<uint8_t> WatchSetup::defaultPorts()
{
    std::vector<uint8_t> ports;
    for (uint8_t n = 1; n <= 16; ++n)
        ports.push_back(n);
    return ports;
}

wxString stableNameOf(const wxString& device, const wxString& serialFolder)
{
    const std::vector<wxString> names = stableNames(device, serialFolder);
    return names.empty() ? wxString() : names.front();
}

WatchSummary watchPorts(const WatchSetup& setup, StationObserver& observer)
{
    return Watch(setup, observer).run();
}
