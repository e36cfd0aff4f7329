#pragma once
// The commands of varnocfg-cli. Each lives in a file of its own (cmd_<name>.cpp) and is
// listed once in commands.cpp.

#include "cli/options.h"

#include <vector>

class SerialTrace;

struct CliContext
{
    GlobalOptions options;
    // The wire log of --trace; a command that opens a port hands it to the port.
    SerialTrace* trace = nullptr;
};

struct Command
{
    const char* name;
    const char* arguments; // as shown in the usage line, e.g. "[--all]"
    const char* summary;   // untranslated; looked up when printed
    const char* details;   // untranslated; the command's --help
    int (*run)(CliContext& context, const std::vector<wxString>& arguments);
    // Runs on every port of a --port list at once (manycards.h).
    bool severalPorts = false;
};

const std::vector<Command>& commands();
const Command* findCommand(const wxString& name);

int runRead(CliContext& context, const std::vector<wxString>& arguments);
int runWrite(CliContext& context, const std::vector<wxString>& arguments);
int runPorts(CliContext& context, const std::vector<wxString>& arguments);
int runInfo(CliContext& context, const std::vector<wxString>& arguments);
int runUpdate(CliContext& context, const std::vector<wxString>& arguments);
int runPack(CliContext& context, const std::vector<wxString>& arguments);
