// Eight paced simulated cards driven by one run of varnocfg-cli against one card alone: the
// cards share nothing but the program, so eight should take the time of one.
#include "bench/benches.h"
#include "bench/child.h"
#include "bench/programfolder.h"
#include "bench/simfirmware.h"
#include "sim/simulator.h"

#include <memory>
#include <vector>

namespace {

constexpr int kCards = 8;

// Every workshop field at its longest.
std::vector<std::string> allFields()
{
    std::vector<std::string> fields;
    for (const char* name : {"name", "address1", "address2", "address3", "address4", "address5", "internet1",
                             "internet2"})
        fields.push_back(std::string(name) + "=" + std::string(24, name[0]));
    return fields;
}

// Runs the command with the given --port list from a program folder with paced cards on
// COM1 to COM8; false when it failed.
bool timeRun(const std::vector<std::string>& command, const std::string& ports, ChildRun& run, std::string& why)
{
    ProgramFolder folder;
    std::vector<std::unique_ptr<varnosim::Simulator>> cards;
    for (int n = 1; n <= kCards; ++n) {
        varnosim::Options options;
        options.paced = true;
        options.linkPath = folder.file("ports/com" + std::to_string(n));
        cards.push_back(std::make_unique<varnosim::Simulator>(options));
        if (!folder.ok() || !cards.back()->start(&why))
            return false;
    }
    std::vector<std::string> words = {folder.file("varnocfg-cli"), "--port", ports};
    for (const std::string& word : command)
        words.push_back(word == "FILE" ? folder.file("image.frw") : word);
    if (!writeSimFirmwareFile(kManyCardsImage, folder.file("image.frw"))) {
        why = "cannot write the firmware file";
        return false;
    }
    run = runChild(words, folder.path(), folder.file("run.log"));
    if (run.exitCode != 0)
        why = "varnocfg-cli --port " + ports + " failed with exit code " + std::to_string(run.exitCode);
    return run.exitCode == 0;
}

bool compare(const std::vector<std::string>& command, ManyCardsFigures& figures, std::string& why)
{
    ChildRun one;
    ChildRun eight;
    if (!timeRun(command, "1", one, why) || !timeRun(command, "1-" + std::to_string(kCards), eight, why))
        return false;
    figures.oneSeconds = one.wallSeconds;
    figures.allSeconds = eight.wallSeconds;
    figures.allCpuSeconds = eight.cpuSeconds;
    figures.cards = kCards;
    return true;
}

} // namespace

bool benchManyUpdates(ManyCardsFigures& figures, std::string& why)
{
    return compare({"update", "FILE"}, figures, why);
}

bool benchManyWrites(ManyCardsFigures& figures, std::string& why)
{
    std::vector<std::string> command = {"write"};
    for (const std::string& field : allFields())
        command.push_back(field);
    return compare(command, figures, why);
}
