// A station's watch: what sixteen watched ports cost while no card is in them, how soon a
// card's update starts after it appeared, and sixteen cards arriving at once against one.
#include "bench/benches.h"
#include "bench/child.h"
#include "bench/programfolder.h"
#include "bench/simfirmware.h"
#include "card/cancellation.h"
#include "firmware/firmwareheader.h"
#include "serial/portnames.h"
#include "sim/simulator.h"
#include "station/watch.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPorts = 16;
// Card arrivals timed for the start of an update: each lands at another point of the
// watch's second.
constexpr int kArrivals = 5;

// Every port of the folder's ports/ points nowhere, so the watch never reaches a device of
// the machine it runs on.
bool linkEveryPortNowhere(const ProgramFolder& folder)
{
    std::error_code error;
    for (int n = 1; n <= kPorts; ++n) {
        const std::string link = folder.file("ports/com" + std::to_string(n));
        std::filesystem::remove(link, error);
        std::filesystem::create_symlink(folder.file("absent/com" + std::to_string(n)), link, error);
        if (error)
            return false;
    }
    return true;
}

// When each port's card said `updating` (its update's first byte follows at once), and how
// many cards have ended.
class Timings : public StationObserver
{
public:
    void cardEvent(const CardEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (event.kind == CardEvent::Kind::state && event.state == SocketState::updating)
            m_updating.push_back(Clock::now());
        if (event.kind == CardEvent::Kind::ended) {
            ++m_ended;
            m_failed = m_failed || event.outcome->result != CardResult::ok;
        }
        m_changed.notify_all();
    }
    bool waitForUpdates(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_updating.size() >= count; });
    }
    Clock::time_point lastUpdating()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_updating.back();
    }
    bool failed()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_failed;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Clock::time_point> m_updating;
    size_t m_ended = 0;
    bool m_failed = false;
};

// A watch of COM1 to COM16 of the folder on its own thread, over the given firmware.
class RunningWatch
{
public:
    RunningWatch(const ProgramFolder& folder, const FirmwareHeader& firmware, size_t count)
    {
        m_setup.names = PortNames(folder.file("ports"));
        m_setup.firmware = &firmware;
        m_setup.count = count;
        m_setup.run.stop = &m_stop;
        m_thread = std::thread([this] { watchPorts(m_setup, timings); });
    }
    ~RunningWatch() { end(); }
    // Waits for the count, or stops the watch without one.
    void end()
    {
        if (m_setup.count == 0)
            m_stop.request();
        if (m_thread.joinable())
            m_thread.join();
    }

    Timings timings;

private:
    WatchSetup m_setup;
    CancelFlag m_stop;
    std::thread m_thread;
};

std::unique_ptr<varnosim::Simulator> cardOn(const ProgramFolder& folder, int n, bool paced, std::string& why)
{
    varnosim::Options options;
    options.paced = paced;
    options.linkPath = folder.file("ports/com" + std::to_string(n));
    std::error_code error;
    std::filesystem::remove(options.linkPath, error);
    auto card = std::make_unique<varnosim::Simulator>(options);
    if (!card->start(&why))
        return nullptr;
    return card;
}

// The seconds from the cards' arrival until the last of them has ended.
bool timeArrivals(int cards, double& seconds, std::string& why)
{
    ProgramFolder folder;
    const std::vector<uint8_t> file = simFirmwareFile(kManyCardsImage);
    const FirmwareHeader firmware(file.data());
    if (!folder.ok() || !linkEveryPortNowhere(folder)) {
        why = "cannot make the program folder";
        return false;
    }
    RunningWatch watch(folder, firmware, size_t(cards));
    // The watch has looked at its empty ports once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::vector<std::unique_ptr<varnosim::Simulator>> placed;
    const auto start = Clock::now();
    for (int n = 1; n <= cards; ++n) {
        placed.push_back(cardOn(folder, n, true, why));
        if (!placed.back())
            return false;
    }
    watch.end();
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (watch.timings.failed()) {
        why = "a card's update failed";
        return false;
    }
    return true;
}

} // namespace

bool benchIdleWatch(double& cpuPercent, std::string& why)
{
    ProgramFolder folder;
    if (!folder.ok() || !linkEveryPortNowhere(folder) || !writeSimFirmwareFile(4096, folder.file("image.frw"))) {
        why = "cannot make the program folder";
        return false;
    }
    // From the watch's first line on, so that the program's start does not count.
    double startCpu = -1;
    Clock::time_point started;
    const std::string output = folder.file("watch.log");
    std::ofstream(output).close();
    const FileWatch watching{output, [&](pid_t child) {
                                 if (startCpu < 0) {
                                     startCpu = cpuSecondsOf(child);
                                     started = Clock::now();
                                 }
                             }};
    const double limit = 12;
    const auto begin = Clock::now();
    const ChildRun run = runChild({folder.file("varnocfg-cli"), "update", "--watch", folder.file("image.frw")},
                                  folder.path(), output, limit, &watching);
    if (!run.started || !run.timedOut || startCpu < 0) {
        why = "varnocfg-cli update --watch did not run until stopped";
        return false;
    }
    const double watched = run.wallSeconds - std::chrono::duration<double>(started - begin).count();
    cpuPercent = (run.cpuSeconds - startCpu) / watched * 100;
    return true;
}

bool benchWatchArrival(double& worstSeconds, std::string& why)
{
    ProgramFolder folder;
    const std::vector<uint8_t> file = simFirmwareFile(4096);
    const FirmwareHeader firmware(file.data());
    if (!folder.ok() || !linkEveryPortNowhere(folder)) {
        why = "cannot make the program folder";
        return false;
    }
    RunningWatch watch(folder, firmware, 0);
    std::vector<std::unique_ptr<varnosim::Simulator>> placed;
    worstSeconds = 0;
    for (int k = 0; k < kArrivals; ++k) {
        // Another point of the watch's second each time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 + 230 * k));
        const auto arrived = Clock::now();
        placed.push_back(cardOn(folder, k + 1, false, why));
        if (!placed.back())
            return false;
        if (!watch.timings.waitForUpdates(size_t(k + 1))) {
            why = "no update started within 10 s of a card's arrival";
            return false;
        }
        worstSeconds =
            std::max(worstSeconds, std::chrono::duration<double>(watch.timings.lastUpdating() - arrived).count());
    }
    return true;
}

bool benchWatchManyArrivals(ManyCardsFigures& figures, std::string& why)
{
    figures.cards = kPorts;
    return timeArrivals(1, figures.oneSeconds, why) && timeArrivals(kPorts, figures.allSeconds, why);
}
