// A station's long run: cards put in and taken out of eight fixed sockets, unpaced, a
// thousand in all. None may be missed or updated twice, each is recorded once, and the
// program's memory and open handles stay where they were after the first hundred cards.
#include "bench/benches.h"
#include "bench/programfolder.h"
#include "bench/simfirmware.h"
#include "card/cancellation.h"
#include "firmware/firmwareheader.h"
#include "serial/portnames.h"
#include "sim/simulator.h"
#include "station/records/stationrecord.h"
#include "station/watch.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSockets = 8;
constexpr size_t kCards = 1000;
// The figures of memory and handles are taken here and at the end.
constexpr size_t kSettled = 100;

size_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    size_t resident = 0;
    statm >> pages >> resident;
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

size_t openHandles()
{
    std::error_code error;
    size_t count = 0;
    for (auto entry = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
        ++count;
    return count;
}

// The serials of the ended cards, and the memory and handles once the first hundred ended.
class Ended : public StationObserver
{
public:
    void cardEvent(const CardEvent& event) override
    {
        if (event.kind != CardEvent::Kind::ended)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        serials.push_back(std::string(event.outcome->serial.utf8_str()));
        failed += event.outcome->result != CardResult::ok;
        if (serials.size() == kSettled) {
            settledMemory = residentBytes();
            settledHandles = openHandles();
        }
    }

    std::mutex m_lock;
    std::vector<std::string> serials;
    size_t failed = 0;
    size_t settledMemory = 0;
    size_t settledHandles = 0;
};

} // namespace

bool benchWatchSoak(WatchSoakFigures& figures, std::string& why)
{
    ProgramFolder folder;
    if (!folder.ok()) {
        why = "cannot make the program folder";
        return false;
    }
    const std::vector<uint8_t> file = simFirmwareFile(4096);
    const FirmwareHeader firmware(file.data());
    std::vector<std::unique_ptr<varnosim::Simulator>> sockets;
    for (int n = 1; n <= kSockets; ++n) {
        varnosim::Options options;
        options.socket = varnosim::Socket::Fixed;
        options.arriveEvery = std::chrono::milliseconds(300);
        options.stay = std::chrono::milliseconds(1500);
        options.serial = "S" + std::to_string(n) + "-000001";
        options.linkPath = folder.file("ports/com" + std::to_string(n));
        sockets.push_back(std::make_unique<varnosim::Simulator>(options));
        if (!sockets.back()->start(&why))
            return false;
    }
    StationRecord record("soak", "update");
    wxString reason;
    if (!record.open(folder.file("records.jsonl"), nullptr, {}, reason)) {
        why = std::string(reason.utf8_str());
        return false;
    }
    CancelFlag stop;
    WatchSetup setup;
    setup.names = PortNames(folder.file("ports"));
    setup.ports.clear();
    for (int n = 1; n <= kSockets; ++n)
        setup.ports.push_back(uint8_t(n));
    setup.firmware = &firmware;
    setup.count = kCards;
    setup.run.stop = &stop;
    setup.run.record = &record;
    setup.probeIntervalMs = 200;
    Ended ended;
    const auto start = std::chrono::steady_clock::now();
    watchPorts(setup, ended);
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t endMemory = residentBytes();
    const size_t endHandles = openHandles();

    // Every card that had arrived before the watch's last: each socket's cards are counted
    // by the simulator, the one still in it when the count was reached aside.
    size_t arrived = 0;
    for (auto& socket : sockets) {
        arrived += socket->arrivals() - (socket->present() ? 1 : 0);
        socket->stop();
    }
    // A card that failed before its new firmware answered has no serial to tell it by.
    std::set<std::string> distinct;
    size_t named = 0;
    for (const std::string& serial : ended.serials) {
        if (!serial.empty()) {
            distinct.insert(serial);
            ++named;
        }
    }
    std::ifstream lines(folder.file("records.jsonl"));
    std::set<std::string> recordIds;
    size_t recordLines = 0;
    for (std::string line; std::getline(lines, line); ++recordLines) {
        const size_t at = line.find("\"id\":\"");
        if (at != std::string::npos)
            recordIds.insert(line.substr(at + 6, 36));
    }
    figures.cards = ended.serials.size();
    figures.missed = arrived > figures.cards ? arrived - figures.cards : 0;
    figures.twice = named - distinct.size();
    figures.failed = ended.failed;
    figures.recordsOff = size_t(std::abs(long(recordLines) - long(figures.cards)))
                         + (recordLines - recordIds.size());
    figures.memoryGrowth = ended.settledMemory ? double(endMemory) / double(ended.settledMemory) : 0;
    figures.handleGrowth = ended.settledHandles ? double(endHandles) / double(ended.settledHandles) : 0;
    return true;
}
