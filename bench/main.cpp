// ./run bench: ratios measured in one run, each against its goal. Absolute times on a
// shared machine mean little; a time divided by what the line itself needs does not.
#include "bench/benches.h"

#include <wx/init.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// The image size for the single updates, and the small case of the memory comparison.
constexpr std::size_t kUpdateImage = 32 * 1024;
constexpr std::size_t kLargestFile = 1024 * 1024;

// Prints the results as they come and remembers whether any goal was missed, which decides the
// exit code of main.
struct Table
{
    bool allMet = true;

    void heading()
    {
        std::printf("%-74s %12s %8s  %s\n", "measure", "figure", "goal", "");
    }
    // A ratio with a goal at most this high, or with none.
    void ratio(const std::string& what, double value, std::optional<double> goal, const std::string& detail)
    {
        // A measure without a goal counts as met here, and its verdict column stays blank.
        const bool met = !goal || value <= *goal;
        allMet = allMet && met;
        char goalText[16] = "-";
        if (goal)
            std::snprintf(goalText, sizeof goalText, "<= %.2f", *goal);
        std::printf("%-74s %12.3f %8s  %-4s %s\n", what.c_str(), value, goalText, goal ? (met ? "PASS" : "MISS") : "",
                    detail.c_str());
    }
    void failed(const std::string& what, const std::string& why)
    {
        // A measurement that could not run counts like a missed goal, even where the measure has
        // none: without a display for the start-up test, for example, the whole run ends with exit
        // code 1.
        allMet = false;
        std::printf("%-74s %12s %8s  %-4s %s\n", what.c_str(), "-", "", "FAIL", why.c_str());
    }
};

std::string seconds(const char* label, double value)
{
    char text[64];
    // The separating space appears only after a label: "CPU" with 0.125 gives "CPU 0.125 s", an
    // empty label just "0.125 s".
    std::snprintf(text, sizeof text, "%s%s%.3f s", label, *label ? " " : "", value);
    return text;
}

} // namespace

int main()
{
    wxInitializer wx;
    Table table;
    table.heading();
    std::string why;

    UpdateFigures update;
    if (benchUpdate(kUpdateImage, update, why)) {
        table.ratio("update 32 KiB at 38400 bit/s: time / line limit", update.wallSeconds / update.limitSeconds, 1.03,
                    seconds("took", update.wallSeconds) + ", " + seconds("limit", update.limitSeconds));
        table.ratio("update 32 KiB: CPU time / wall time", update.cpuSeconds / update.wallSeconds, 0.02,
                    seconds("CPU", update.cpuSeconds));
        table.ratio("update 32 KiB: write calls / block", update.writesPerBlock, 2.0,
                    "all writes of varnocfg-cli, its output included");
    } else {
        table.failed("update 32 KiB at 38400 bit/s", why);
    }

    WineUpdateFigures wine;
    if (benchUpdateUnderWine(kUpdateImage, wine, why)) {
        table.ratio("update 32 KiB through varnocfg-cli.exe under Wine: wire time / line limit",
                    wine.wireSeconds / wine.limitSeconds, 1.05,
                    seconds("first to last byte", wine.wireSeconds) + ", " + seconds("limit", wine.limitSeconds));
        table.ratio("  CPU time / wall time", wine.cpuSeconds / wine.heldSeconds, 0.02,
                    "the wine process while it held the port: " + seconds("CPU", wine.cpuSeconds) + " in "
                        + seconds("", wine.heldSeconds) + "; whole run with Wine's start-up "
                        + seconds("CPU", wine.runCpuSeconds) + " in " + seconds("", wine.runSeconds));
        if (wine.serverCpuSeconds >= 0)
            table.ratio("  wineserver CPU time / the same wall time", wine.serverCpuSeconds / wine.heldSeconds,
                        std::nullopt, seconds("CPU", wine.serverCpuSeconds));
        else
            table.failed("  wineserver CPU time / the same wall time", "the wineserver was not found");
    } else {
        table.failed("update 32 KiB through varnocfg-cli.exe under Wine", why);
    }

    FieldFigures fields;
    if (benchWorkshopFields(fields, why)) {
        table.ratio("read all workshop fields at 2400 bit/s: / limit", fields.readSeconds / fields.readLimit, 1.05,
                    seconds("took", fields.readSeconds) + ", " + seconds("limit", fields.readLimit));
        table.ratio("write all workshop fields at 2400 bit/s: / limit", fields.writeSeconds / fields.writeLimit, 1.05,
                    seconds("took", fields.writeSeconds) + ", " + seconds("limit", fields.writeLimit));
    } else {
        table.failed("workshop fields at 2400 bit/s", why);
    }

    ManyCardsFigures many;
    if (benchManyUpdates(many, why)) {
        table.ratio("update 32 KiB on 8 cards at once: time / one card", many.allSeconds / many.oneSeconds, 1.10,
                    seconds("took", many.allSeconds) + ", " + seconds("one card", many.oneSeconds));
        table.ratio("  CPU time / wall time, per card", many.allCpuSeconds / many.allSeconds / many.cards, 0.02,
                    seconds("CPU", many.allCpuSeconds));
    } else {
        table.failed("update on 8 cards at once", why);
    }
    if (benchManyWrites(many, why)) {
        table.ratio("write all workshop fields to 8 cards: / one card", many.allSeconds / many.oneSeconds, 1.10,
                    seconds("took", many.allSeconds) + ", " + seconds("one card", many.oneSeconds));
    } else {
        table.failed("write all workshop fields to 8 cards", why);
    }

    double idle = 0;
    if (benchIdleWatch(idle, why))
        table.ratio("update --watch, 16 ports without a card: CPU % of one core", idle, 0.5, "once watching");
    else
        table.failed("update --watch, 16 ports without a card", why);
    double arrival = 0;
    if (benchWatchArrival(arrival, why))
        table.ratio("watch: a card's arrival to its update's start, seconds (worst of 5)", arrival, 1.5,
                    "ports looked at once a second");
    else
        table.failed("watch: a card's arrival to its update's start", why);
    ManyCardsFigures arrivals;
    if (benchWatchManyArrivals(arrivals, why))
        table.ratio("watch: 16 cards of 32 KiB arriving at once / one card", arrivals.allSeconds / arrivals.oneSeconds,
                    1.05, seconds("took", arrivals.allSeconds) + ", " + seconds("one card", arrivals.oneSeconds));
    else
        table.failed("watch: 16 cards arriving at once", why);
    WatchSoakFigures soak;
    if (benchWatchSoak(soak, why)) {
        const std::string cards = std::to_string(soak.cards) + " cards in " + seconds("", soak.seconds);
        table.ratio("watch soak, 1000 cards on 8 sockets: cards missed, twice or failed", double(soak.missed + soak.twice + soak.failed), 0, cards);
        table.ratio("watch soak: records not one per card", double(soak.recordsOff), 0, "one record, one id each");
        table.ratio("watch soak: memory at the end / after 100 cards", soak.memoryGrowth, 1.10, "resident");
        table.ratio("watch soak: open handles at the end / after 100 cards", soak.handleGrowth, 1.0, "");
    } else {
        table.failed("watch soak, 1000 cards on 8 sockets", why);
    }

    double scan = 0;
    if (benchScan(scan, why))
        table.ratio("scan COM1-COM15 silent, bootloader on COM16, seconds", scan, 1.3, "one identification time-out");
    else
        table.failed("scan COM1-COM15 silent, bootloader on COM16", why);

    double startup = 0;
    if (benchStartup(startup, why))
        table.ratio("GUI start to main window shown, seconds", startup, std::nullopt, "under Xvfb");
    else
        table.failed("GUI start to main window shown", why);

    // The largest file the loader takes is 1 MiB; its header and CRC need a few bytes.
    long smallRss = 0;
    long largeRss = 0;
    std::size_t smallFile = 0;
    std::size_t largeFile = 0;
    if (benchUpdateMemory(kUpdateImage, smallRss, smallFile, why)
        && benchUpdateMemory(kLargestFile - 1024, largeRss, largeFile, why)) {
        const double peak = static_cast<double>(largeRss) * 1024;
        table.ratio("update of a 1 MiB file: peak memory / file size", peak / static_cast<double>(largeFile),
                    std::nullopt, "peak " + std::to_string(largeRss / 1024) + " MiB");
        table.ratio("  growth over a 32 KiB file / size difference",
                    (peak - static_cast<double>(smallRss) * 1024) / static_cast<double>(largeFile - smallFile),
                    std::nullopt, "copies of the file held");
    } else {
        table.failed("update of a 1 MiB file: peak memory", why);
    }
    return table.allMet ? 0 : 1;
}
