// varnocfg-cli: the jobs of the desktop program for scripts and production lines.
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/language.h"
#include "cli/librarylog.h"
#include "cli/manycards.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/portlist.h"
#include "cli/runrecord.h"
#include "settings/installation.h"

#include <wx/init.h>
#include <wx/intl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

int usageError(const wxString& message)
{
    reportError(message + " " + helpHint());
    return exitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    // The arguments are converted by argumentWords, which reports one that is no text as a
    // usage error; the library would warn about it and drop it.
    int libraryArgc = 1;
    wxInitializer initializer(libraryArgc, argv);
    if (!initializer.IsOk()) {
        std::fputs("varnocfg-cli: the wxWidgets library could not be initialised\n", stderr);
        return exitStartFailure;
    }
    reportLibraryMessagesAsErrors();
    CliContext context;
    // The catalogue and the settings file are the window's, named after it, not after this
    // executable.
    context.installation = installationOfStart(wxString(argv[0]), "varnocfg");
    const std::unique_ptr<LanguageManager> language = applyStoredLanguage(context.installation);

    wxString error;
    std::vector<wxString> words;
    if (!argumentWords(argc, argv, words, error) || !parseCommandLine(words, context.options, error)
        || !eachDeviceOnce(context.options.ports, context.installation.portNames(), error))
        return usageError(error);
    const GlobalOptions& options = context.options;
    if (options.version) {
        // Which files this copy uses: beside it, or in the user's folder when installed.
        const Installation& at = context.installation;
        printText("varnocfg-cli " VARNOCFG_VERSION "\n" + wxString::Format(_("settings file: %s"), at.settingsPath)
                  + "\n" + wxString::Format(_("catalogues:    %s"), at.catalogueFolder) + "\n"
                  + wxString::Format(_("ports folder:  %s"), at.portsFolder) + "\n");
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

    // Before the record file, whose lock may be waited for: Ctrl-C ends that wait too.
    installInterruptHandlers();
    // Opened before any card is touched: a line must not run cards it cannot record.
    std::unique_ptr<RunRecord> record;
    if (command->severalPorts) {
        if (const int opened = RunRecord::open(context, record); opened != exitSuccess)
            return interrupted() ? interruptedExitCode() : opened;
        context.record = record.get();
    }

    int result = exitSuccess;
    const bool ownCards = command->ownCardsArgument
                          && std::count(options.arguments.begin(), options.arguments.end(),
                                        wxString(command->ownCardsArgument)) > 0;
    if (options.ports.size() > 1) {
        if (!command->severalPorts)
            return usageError(wxString::Format(_("%s takes one port; read, write and update take several."),
                                               options.command));
        result = runOnEveryPort(*command, context);
    } else if ((options.json || record) && command->severalPorts && !ownCards) {
        result = runOnEveryPort(*command, context);
    } else {
        result = command->run(context, options.arguments);
    }
    return interrupted() ? interruptedExitCode() : result;
}
