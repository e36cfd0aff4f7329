#include "bench/benches.h"
#include "bench/child.h"
#include "bench/linelimit.h"
#include "bench/updateparts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

ChildRun update(const ProgramFolder& folder, const std::string& frw)
{
    return runChild({folder.file("varnocfg-cli"), "--port", "1", "update", frw}, folder.path(),
                    folder.file("update.log"));
}

} // namespace

bool benchUpdate(std::size_t imageSize, UpdateFigures& figures, std::string& why)
{
    PacedUpdate setup;
    if (!preparePacedUpdate(setup, imageSize, why))
        return false;
    const ChildRun run = update(setup.folder, setup.frw);
    setup.card->stop();
    LineLimit limit;
    if (run.exitCode != 0) {
        why = "the update failed with exit code " + std::to_string(run.exitCode);
        return false;
    }
    if (!lineLimitOfTrace(setup.tracePath, limit)) {
        why = "no card trace";
        return false;
    }
    figures.wallSeconds = run.wallSeconds;
    figures.cpuSeconds = run.cpuSeconds;
    figures.limitSeconds = limit.seconds();
    const std::size_t blocks = (imageSize + kImagePageSize - 1) / kImagePageSize;
    figures.writesPerBlock = static_cast<double>(run.writeCalls) / static_cast<double>(blocks);
    return true;
}

bool benchUpdateMemory(std::size_t imageSize, long& maxRssKiB, std::size_t& fileSize, std::string& why)
{
    ProgramFolder folder;
    std::string frw;
    if (!folder.ok() || !packImage(folder, imageSize, frw, why))
        return false;
    varnosim::Options options;
    options.linkPath = folder.com1();
    varnosim::Simulator card(options);
    if (!startCard(card, why))
        return false;
    // The card refuses what goes past its application section; the file is loaded whole
    // and programmed up to there, which is what the peak is about.
    // The peak the kernel reports for a program the bench starts is at least the bench's own:
    // the spawn runs in the bench's memory up to the program's exec, and exec keeps the peak
    // of the memory it leaves. GNU time forks from its own small process and reports the
    // program's peak alone.
    const std::string peak = folder.file("peak.txt");
    const ChildRun run = runChild({"/usr/bin/time", "-f", "%M", "-o", peak, folder.file("varnocfg-cli"), "--port",
                                   "1", "update", frw},
                                  folder.path(), folder.file("update.log"));
    std::ifstream peakFile(peak);
    std::string line;
    while (std::getline(peakFile, line) && !line.empty())
        maxRssKiB = std::atol(line.c_str());
    if (!run.started || run.exitCode >= 128 || maxRssKiB <= 0) {
        why = "varnocfg-cli under /usr/bin/time did not end normally";
        return false;
    }
    fileSize = static_cast<std::size_t>(std::filesystem::file_size(frw));
    return true;
}
