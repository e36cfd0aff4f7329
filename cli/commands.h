#pragma once
// The commands of varnocfg-cli. Each lives in a file of its own (cmd_<name>.cpp) and is
// listed once in commands.cpp.

#include "cli/options.h"
#include "serial/wirelog.h"

#include <memory>
#include <vector>

struct CliContext
{
    GlobalOptions options;
    // The wire log of --trace once the command has started it (startTrace); a command that
    // opens a port hands it to the port.
    SerialTrace* trace = nullptr;
    std::unique_ptr<WireLog> wireLog;
};

struct Command
{
    const char* name;
    const char* arguments; // as shown in the usage line, e.g. "[--all]"
    const char* summary;   // untranslated; looked up when printed
    const char* details;   // untranslated; the command's --help
    int (*run)(CliContext& context, const std::vector<wxString>& arguments);
};

const std::vector<Command>& commands();
const Command* findCommand(const wxString& name);

int runRead(CliContext& context, const std::vector<wxString>& arguments);
int runWrite(CliContext& context, const std::vector<wxString>& arguments);
int runPorts(CliContext& context, const std::vector<wxString>& arguments);
int runInfo(CliContext& context, const std::vector<wxString>& arguments);
int runUpdate(CliContext& context, const std::vector<wxString>& arguments);
int runPack(CliContext& context, const std::vector<wxString>& arguments);
