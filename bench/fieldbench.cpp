/*
 * Times the reading and the writing of the workshop fields over a serial link to a paced simulated
 * card. Both go through timeExchange, which starts a fresh card, opens the port, times only the
 * exchange itself and then works out the line's minimum from the card's trace. The two exchanges
 * share no card, so neither depends on what the other left behind.
 */
#include "bench/benches.h"
#include "bench/linelimit.h"
#include "bench/programfolder.h"
#include "card/workshopdata.h"
#include "serial/com_posix.h"
#include "sim/simulator.h"

#include <chrono>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

// The read needs a sink to report to, but only its duration matters here.
class DiscardingSink : public WorkshopReadSink
{
public:
    void identified(const wxString&, const wxString&) override {}
    void fieldRead(size_t, const wxString&) override {}
};

// Every field at its longest, the most the line has to carry.
std::string fullField(size_t index)
{
    // Index 0 gives a run of 'a', index 1 a run of 'b'; the closing '!' brings the length to
    // kWorkshopFieldLength.
    return std::string(kWorkshopFieldLength - 1, 'a' + static_cast<char>(index)) + "!";
}

// One exchange with a paced card of its own, timed around the call; the limit comes from
// that card's trace.
bool timeExchange(const std::function<bool(SerialPort&)>& exchange, double& seconds, double& limitSeconds,
                  std::string& why)
{
    ProgramFolder folder;
    varnosim::Options options;
    options.paced = true;
    options.tracePath = folder.file("card-trace.txt");
    // The card starts with full fields, so that reading them also carries the longest replies.
    for (size_t i = 0; i < kWorkshopFieldCount; ++i)
        options.fields[i] = fullField(i);
    varnosim::Simulator card(options);
    if (!folder.ok() || !card.start(&why))
        return false;
    com_posix port(nullptr);
    if (!port.openDevice(card.devicePath(), 2400, 8, 0, 0, 0)) {
        why = "cannot open " + card.devicePath();
        return false;
    }
    const auto start = Clock::now();
    const bool ok = exchange(port);
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    port.closePort();
    // The trace is read only after the port is closed and the card stopped, when the exchange is
    // over at both ends.
    card.stop();
    LineLimit limit;
    if (!ok || !lineLimitOfTrace(options.tracePath, limit)) {
        why = "the exchange failed";
        return false;
    }
    limitSeconds = limit.seconds();
    return true;
}

} // namespace

bool benchWorkshopFields(FieldFigures& figures, std::string& why)
{
    const auto read = [](SerialPort& port) {
        DiscardingSink sink;
        return readWorkshopFields(port, sink);
    };
    const auto write = [](SerialPort& port) {
        WorkshopValues values;
        // The order is reversed against the card's starting contents: with eight fields, field 0
        // goes from 'a' to 'h', so every field really changes.
        for (size_t i = 0; i < kWorkshopFieldCount; ++i)
            values[i] = wxString(fullField(kWorkshopFieldCount - 1 - i));
        size_t failedAt = 0;
        return writeWorkshopFields(port, values, failedAt);
    };
    // A failed read ends the measurement without trying the write.
    return timeExchange(read, figures.readSeconds, figures.readLimit, why)
        && timeExchange(write, figures.writeSeconds, figures.writeLimit, why);
}
