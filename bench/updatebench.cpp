#include "bench/benches.h"
#include "bench/child.h"
#include "bench/linelimit.h"
#include "bench/programfolder.h"
#include "sim/Simulator.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kPageSize = 256;

// A packed firmware file for the simulated card with an image of this size, with bytes
// that are never the erased value, so every page really gets programmed.
bool packImage(const ProgramFolder& folder, std::size_t size, std::string& frw, std::string& why)
{
    std::mt19937 random(1);
    std::vector<char> image(size);
    for (char& byte : image)
        byte = static_cast<char>(random() % 0xFF);
    const std::string bin = folder.file("image.bin");
    std::ofstream(bin, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
    frw = folder.file("image.frw");
    const ChildRun pack = runChild({folder.file("varnocfg-cli"), "pack", "--signature", "1E9705", "--page-size",
                                    std::to_string(kPageSize), "--description", "Bench image", bin, frw},
                                   folder.path(), folder.file("pack.log"));
    if (pack.exitCode != 0)
        why = "varnocfg-cli pack failed, see " + folder.file("pack.log");
    return pack.exitCode == 0;
}

ChildRun update(const ProgramFolder& folder, const std::string& frw)
{
    return runChild({folder.file("varnocfg-cli"), "--port", "1", "update", frw}, folder.path(),
                    folder.file("update.log"));
}

bool startCard(varnosim::Simulator& card, std::string& why)
{
    if (card.start(&why))
        return true;
    why = "the simulated card did not start: " + why;
    return false;
}

} // namespace

bool benchUpdate(std::size_t imageSize, UpdateFigures& figures, std::string& why)
{
    ProgramFolder folder;
    std::string frw;
    if (!folder.ok() || !packImage(folder, imageSize, frw, why))
        return false;
    varnosim::Options options;
    options.paced = true;
    options.linkPath = folder.com1();
    options.tracePath = folder.file("card-trace.txt");
    varnosim::Simulator card(options);
    if (!startCard(card, why))
        return false;
    const ChildRun run = update(folder, frw);
    card.stop();
    LineLimit limit;
    if (run.exitCode != 0) {
        why = "the update failed with exit code " + std::to_string(run.exitCode);
        return false;
    }
    if (!lineLimitOfTrace(options.tracePath, limit)) {
        why = "no card trace";
        return false;
    }
    figures.wallSeconds = run.wallSeconds;
    figures.cpuSeconds = run.cpuSeconds;
    figures.limitSeconds = limit.seconds();
    const std::size_t blocks = (imageSize + kPageSize - 1) / kPageSize;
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
    const ChildRun run = update(folder, frw);
    if (run.exitCode < 0) {
        why = "varnocfg-cli did not end normally";
        return false;
    }
    maxRssKiB = run.maxRssKiB;
    fileSize = static_cast<std::size_t>(std::filesystem::file_size(frw));
    return true;
}
