// The firmware scan over COM1-COM16 with the bootloader only on the last port: every other
// port opens and stays silent, the worst case a bench with many adapters meets.
#include "bench/benches.h"
#include "bench/programfolder.h"
#include "bench/simfirmware.h"
#include "firmware/firmwareheader.h"
#include "firmware/firmwareobserver.h"
#include "firmware/updatesequence.h"
#include "serial/com_posix.h"
#include "serial/portnames.h"
#include "sim/simulator.h"

#include <wx/log.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the scan has found the bootloader; the update proper is not timed.
class ScanClock : public FirmwareObserver, public ProgressGauge
{
public:
    std::optional<Clock::time_point> found;

    void clearLog() override {}
    void log(const wxString& line) override
    {
        // Only the first line that starts with "Found" sets the time; later ones leave it alone,
        // so the programming that follows does not move it.
        if (!found && line.StartsWith("Found"))
            found = Clock::now();
    }
    void replaceLog(const wxString&) override {}
    void status(const wxString&) override {}
    void portStatus(const wxString&) override {}
    // The observer is its own gauge: progress calls land in the empty setters above.
    ProgressGauge& gauge() override { return *this; }
    void dispatch() override {}
    int value() const override { return 0; }
    void setValue(int) override {}
    void setRange(int) override {}
};

} // namespace

bool benchScan(double& seconds, std::string& why)
{
    ProgramFolder folder;
    const std::vector<uint8_t> file = simFirmwareFile(4096);
    // The header below is built from a bare pointer without a length, so an empty file has to be
    // turned away first.
    if (!folder.ok() || file.empty()) {
        why = "no program folder or firmware file";
        return false;
    }
    // Declared after the folder, so the cards are destroyed before the folder that holds their
    // links is removed.
    std::vector<std::unique_ptr<varnosim::Simulator>> cards;
    for (int n = 1; n <= 16; ++n) {
        varnosim::Options options;
        options.paced = true;
        options.linkPath = folder.file("ports/com" + std::to_string(n));
        cards.push_back(std::make_unique<varnosim::Simulator>(options));
        // For n = 16 the first test is false and setFaults is skipped, which leaves the last card
        // as the one that answers; cards 1 to 15 get the silent fault before they start.
        if (n < 16 && !cards.back()->setFaults(std::vector<std::string>{"silent"}, &why))
            return false;
        if (!cards.back()->start(&why))
            return false;
    }
    // Suppresses wxWidgets log output until the function returns.
    wxLogNull quiet;
    const FirmwareHeader header(file.data());
    ScanClock observer;
    // Taken after all the cards have started and the header is built, so neither counts towards
    // the scan.
    const auto start = Clock::now();
    const UpdateOutcome outcome =
        updateFirmware([names = PortNames(folder.file("ports"))](uint8_t) { return std::make_unique<com_posix>(nullptr, names); },
                       header, observer);
    if (outcome != UpdateOutcome::Updated || !observer.found) {
        why = "the bootloader on COM16 was not found or not updated";
        return false;
    }
    seconds = std::chrono::duration<double>(*observer.found - start).count();
    return true;
}
