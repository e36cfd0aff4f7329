#pragma once
// The commands of varnocfg-cli. Each lives in a file of its own (cmd_<name>.cpp) and is
// listed once in commands.cpp.

#include "cli/options.h"
#include "serial/wirelog.h"
#include "settings/installation.h"

#include <memory>
#include <mutex>
#include <vector>

class StationRecord;
struct CardOutcome;

// The one wire log of a run over several ports, opened by the first card that starts it.
struct SharedTrace
{
    std::mutex lock;
    bool started = false;
    int result = 0;
    std::unique_ptr<WireLog> log;
};

struct CliContext
{
    GlobalOptions options;
    // Where the settings file, the catalogues and the ports folder are.
    Installation installation;
    // The wire log of --trace once the command has started it (startTrace); a command that
    // opens a port hands it to the port.
    SerialTrace* trace = nullptr;
    std::unique_ptr<WireLog> wireLog;
    // With several ports: the log every card writes to, and this card's share of it.
    SharedTrace* sharedTrace = nullptr;
    std::unique_ptr<PortWireLog> portTrace;
    // The run's record file, shared by its cards; null when the run is not recorded.
    StationRecord* record = nullptr;
    // Within a run of cards, the outcome of this context's card, where its job writes what
    // it learns of the card (its port, model and serial, firmware, result); null outside.
    CardOutcome* outcome = nullptr;
};

struct Command
{
    const char* name;
    const char* arguments; // as shown in the usage line, e.g. "[--all]"
    const char* summary;   // untranslated; looked up when printed
    const char* details;   // untranslated; the command's --help
    int (*run)(CliContext& context, const std::vector<wxString>& arguments);
    // Runs on every port of a --port list at once, and with --json prints the cards'
    // document also for one card (manycards.h).
    bool severalPorts = false;
    // Checks once, before any card's job starts, what every card needs from the arguments
    // and the files they name: exitSuccess with the command's files (which --trace must not
    // name), or the exit code (usage, file) with the problem, which the run then says once
    // for all its cards (manycards.h).
    int (*checkCards)(const CliContext& context, std::vector<wxString>& files, wxString& problem) = nullptr;
    // The arguments with which the command finds and runs its cards itself (update --all,
    // update --watch).
    std::vector<const char*> ownCardsArguments = {};
    // With several ports: each card's few lines stand together, in port order, once its
    // job has ended; a long job's lines (an update's) go out as they come.
    bool linesTogether = false;
    // The arguments with which a stop is the command's way of ending (update --watch): the
    // exit code it gives then stands.
    std::vector<const char*> stopEndsArguments = {};
};

const std::vector<Command>& commands();
const Command* findCommand(const wxString& name);

int runRead(CliContext& context, const std::vector<wxString>& arguments);
int runWrite(CliContext& context, const std::vector<wxString>& arguments);
int checkReadCards(const CliContext& context, std::vector<wxString>& files, wxString& problem);
int checkWriteCards(const CliContext& context, std::vector<wxString>& files, wxString& problem);
int runPorts(CliContext& context, const std::vector<wxString>& arguments);
int runInfo(CliContext& context, const std::vector<wxString>& arguments);
int runUpdate(CliContext& context, const std::vector<wxString>& arguments);
int checkUpdateCards(const CliContext& context, std::vector<wxString>& files, wxString& problem);
int runPack(CliContext& context, const std::vector<wxString>& arguments);
