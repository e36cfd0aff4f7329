// varnocfg-cli: the jobs of the desktop program for scripts and production lines.
#include "app/settings.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/help.h"
#include "cli/language.h"
#include "cli/manycards.h"
#include "cli/options.h"
#include "cli/output.h"
#include "serial/portnames.h"
#include "serial/wirelog.h"

#include <wx/init.h>
#include <wx/intl.h>
#include <wx/stdpaths.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The folder whose ports/ links count: where the program lies. Started through PATH the
// first argument holds no folder at all, so the executable's own path is asked for then.
wxString cliProgramFolder(const char* firstArgument)
{
    if (std::strchr(firstArgument, '/'))
        return programFolderFromArgument(wxString(firstArgument));
    return programFolderFromArgument(wxStandardPaths::Get().GetExecutablePath());
}

int usageError(const wxString& message)
{
    reportError(message + " " + helpHint());
    return exitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::fputs("varnocfg-cli: the wxWidgets library could not be initialised\n", stderr);
        return exitStartFailure;
    }
    setProgramFolder(cliProgramFolder(argv[0]));
    const std::unique_ptr<LanguageManager> language = applyStoredLanguage(programFolder());

    CliContext context;
    wxString error;
    if (!parseCommandLine(argumentWords(argc, argv), context.options, error))
        return usageError(error);
    const GlobalOptions& options = context.options;
    if (options.version) {
        printText("varnocfg-cli " VARNOCFG_VERSION "\n");
        return exitSuccess;
    }
    if (options.command.empty()) {
        if (options.help) {
            printText(generalHelp());
            return exitSuccess;
        }
        return usageError(_("No command given."));
    }
    const Command* command = findCommand(options.command);
    if (!command)
        return usageError(wxString::Format(_("Unknown command \"%s\"."), options.command));
    if (options.help) {
        printText(commandHelp(*command));
        return exitSuccess;
    }

    WireLog wireLog;
    if (!options.traceFile.empty()) {
        if (!wireLog.open(options.traceFile)) {
            reportError(wxString::Format(_("Cannot write the trace file %s: %s"), options.traceFile,
                                         wxString(std::strerror(errno))));
            return exitFile;
        }
        context.trace = &wireLog;
    }
    if (options.ports.size() > 1) {
        if (!command->severalPorts)
            return usageError(wxString::Format(_("%s takes one port; read, write and update take several."),
                                               options.command));
        return runOnEveryPort(*command, context);
    }
    return command->run(context, options.arguments);
}
