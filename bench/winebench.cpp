// The firmware update through varnocfg-cli.exe under Wine, against a paced simulated card
// on a pseudo-terminal that Wine's port table maps to COM30. The bench is started by
// tools/windows/wine-bench.sh, which sets the Wine prefix of the build's own and names the
// program; the user's prefix is never touched.
#include "bench/benches.h"
#include "bench/child.h"
#include "bench/linelimit.h"
#include "bench/updateparts.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <dirent.h>

namespace fs = std::filesystem;

namespace {

// The card's COM number under Wine: apart from the scan's COM1-COM16 and the Windows tests'
// ports, so that the entry the bench leaves in the shared prefix's port table meets neither.
constexpr int kWinePort = 30;
// Every Wine program gets a time limit: a wineserver that hangs must not hold the bench.
constexpr double kWineSetupLimit = 60;
constexpr double kWineUpdateLimit = 120;

std::string firstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line.empty() ? "no output" : line;
}

// The program under test and the prefix, from the environment the wrapper set.
bool wineSetting(std::string& cli, std::string& prefix, std::string& why)
{
    const char* program = std::getenv("VARNOCFG_WINDOWS_CLI");
    const char* wineprefix = std::getenv("WINEPREFIX");
    if (!program || !*program) {
        const char* reason = std::getenv("VARNOCFG_WINDOWS_UNAVAILABLE");
        why = reason && *reason ? reason : "VARNOCFG_WINDOWS_CLI is not set: start the bench with ./run bench";
        return false;
    }
    if (!wineprefix || !*wineprefix) {
        why = "WINEPREFIX is not set: the bench runs Wine only in the build's own prefix";
        return false;
    }
    if (!fs::exists(program)) {
        why = std::string(program) + " is missing (./run windows builds it)";
        return false;
    }
    cli = program;
    prefix = wineprefix;
    return true;
}

// The wineserver of this prefix: the process of that name whose environment names it.
pid_t wineserverOf(const std::string& prefix)
{
    const std::string wanted = "WINEPREFIX=" + prefix;
    DIR* processes = opendir("/proc");
    if (!processes)
        return 0;
    pid_t found = 0;
    while (const dirent* entry = readdir(processes)) {
        const std::string folder = std::string("/proc/") + entry->d_name;
        if (firstLine(folder + "/comm").rfind("wineserver", 0) != 0)
            continue;
        std::ifstream environment(folder + "/environ");
        std::string variable;
        while (std::getline(environment, variable, '\0'))
            if (variable == wanted)
                found = static_cast<pid_t>(std::atoi(entry->d_name));
    }
    closedir(processes);
    return found;
}

// Runs one Wine program to its end within kWineSetupLimit; false with the reason when it
// could not start, did not end in time, or (when it must succeed) failed.
bool wineStep(const ProgramFolder& folder, const std::vector<std::string>& words, bool mustSucceed, std::string& why)
{
    const std::string log = folder.file("wine-setup.log");
    const ChildRun run = runChild(words, folder.path(), log, kWineSetupLimit);
    const std::string name = words[0] + " " + words[1];
    if (!run.started)
        why = words[0] + " could not be started (is Wine installed?)";
    else if (run.timedOut)
        why = name + " did not end within " + std::to_string(static_cast<int>(kWineSetupLimit)) + " s";
    else if (mustSucceed && run.exitCode != 0)
        why = name + " failed (" + firstLine(log) + ")";
    else
        return true;
    return false;
}

// Stops the prefix's wineserver and the Wine programs it serves (with none running, the
// stop fails, and that is fine).
bool stopWine(const ProgramFolder& folder, std::string& why)
{
    return wineStep(folder, {"wineserver", "-k"}, false, why) && wineStep(folder, {"wineserver", "-w"}, false, why);
}

// Wine's port table maps the bench's COM number to the device; its mount manager reads the table when the
// wineserver starts, so the running one is stopped after the change.
bool mapPort(const ProgramFolder& folder, const std::string& device, std::string& why)
{
    const std::vector<std::string> add = {"wine", "reg", "add", "HKLM\\Software\\Wine\\Ports", "/v",
                                          "COM" + std::to_string(kWinePort), "/d", device, "/f"};
    return wineStep(folder, add, true, why) && stopWine(folder, why);
}

// The program's and the wineserver's CPU time when the card's trace was written.
struct Sample
{
    std::chrono::steady_clock::time_point at;
    double programCpu = -1;
    double serverCpu = -1;
};

} // namespace

bool benchUpdateUnderWine(std::size_t imageSize, WineUpdateFigures& figures, std::string& why)
{
    std::string cli;
    std::string prefix;
    if (!wineSetting(cli, prefix, why))
        return false;
    PacedUpdate setup;
    const ProgramFolder& folder = setup.folder;
    std::error_code error;
    if (!preparePacedUpdate(setup, imageSize, why)
        || !mapPort(folder, fs::read_symlink(folder.com1(), error).string(), why))
        return false;

    // The card writes its trace from the program's opening of the port to its closing: the
    // CPU time taken at the first and the last write spans the work on the line and leaves
    // out Wine's start-up and ending, which is no busy waiting.
    Sample first;
    Sample last;
    pid_t server = 0;
    FileWatch watch{setup.tracePath, [&](pid_t program) {
                        if (server == 0)
                            server = wineserverOf(prefix);
                        last = {std::chrono::steady_clock::now(), cpuSecondsOf(program),
                                server > 0 ? cpuSecondsOf(server) : -1};
                        if (first.programCpu < 0)
                            first = last;
                    }};
    const std::string log = folder.file("update.log");
    const ChildRun run = runChild(
        {"wine", cli, "--port", std::to_string(kWinePort), "update", fs::path(setup.frw).filename().string()},
        folder.path(), log, kWineUpdateLimit, &watch);
    // Wine's services would otherwise linger into the benchmarks that follow. The wineserver
    // goes before the card: it holds the card's pseudo-terminal as its controlling terminal,
    // and a hang-up makes it print every object it holds.
    std::string stopping;
    stopWine(folder, stopping);
    setup.card->stop();
    if (run.timedOut) {
        why = "varnocfg-cli.exe did not end within " + std::to_string(static_cast<int>(kWineUpdateLimit)) + " s";
        return false;
    }
    if (run.exitCode != 0) {
        why = "varnocfg-cli.exe update failed with exit code " + std::to_string(run.exitCode) + " (" + firstLine(log)
              + ")";
        return false;
    }
    LineLimit limit;
    if (!lineLimitOfTrace(setup.tracePath, limit) || limit.bytes == 0) {
        why = "no bytes in the card's trace";
        return false;
    }
    if (first.programCpu < 0 || last.at == first.at) {
        why = "the program's CPU time could not be read while it held the port";
        return false;
    }
    figures.wireSeconds = limit.wireSeconds();
    figures.limitSeconds = limit.seconds();
    figures.heldSeconds = std::chrono::duration<double>(last.at - first.at).count();
    figures.cpuSeconds = last.programCpu - first.programCpu;
    figures.serverCpuSeconds = first.serverCpu < 0 ? -1 : last.serverCpu - first.serverCpu;
    figures.runSeconds = run.wallSeconds;
    figures.runCpuSeconds = run.cpuSeconds;
    return true;
}
