/*
 * Prepares what an update benchmark needs: a pseudo-random image packed into a firmware file by
 * the command-line program, then a paced simulated card that records a trace. The image is packed
 * first, so a failed pack leaves no card running.
 */
#include "bench/updateparts.h"

#include "bench/child.h"

#include <fstream>
#include <random>
#include <vector>

bool packImage(const ProgramFolder& folder, std::size_t size, std::string& frw, std::string& why)
{
    // The fixed seed gives the same image for the same size on each run, which keeps results
    // comparable; % 0xFF limits the bytes to 0 to 254.
    std::mt19937 random(1);
    std::vector<char> image(size);
    for (char& byte : image)
        byte = static_cast<char>(random() % 0xFF);
    const std::string bin = folder.file("image.bin");
    // The temporary stream closes at the end of this statement, so the data is written out before
    // the pack command reads it.
    std::ofstream(bin, std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
    frw = folder.file("image.frw");
    const ChildRun pack = runChild({folder.file("varnocfg-cli"), "pack", "--signature", "1E9705", "--page-size",
                                    std::to_string(kImagePageSize), "--description", "Bench image", bin, frw},
                                   folder.path(), folder.file("pack.log"));
    if (pack.exitCode != 0)
        why = "varnocfg-cli pack failed, see " + folder.file("pack.log");
    return pack.exitCode == 0;
}

bool preparePacedUpdate(PacedUpdate& setup, std::size_t imageSize, std::string& why)
{
    if (!setup.folder.ok() || !packImage(setup.folder, imageSize, setup.frw, why))
        return false;
    varnosim::Options options;
    options.paced = true;
    options.linkPath = setup.folder.com1();
    options.tracePath = setup.tracePath = setup.folder.file("card-trace.txt");
    setup.card = std::make_unique<varnosim::Simulator>(options);
    return startCard(*setup.card, why);
}

bool startCard(varnosim::Simulator& card, std::string& why)
{
    if (card.start(&why))
        return true;
    // The reason start() left in why is kept behind the prefix.
    why = "the simulated card did not start: " + why;
    return false;
}
