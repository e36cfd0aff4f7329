// varnocfg-cli: the jobs of the desktop program for scripts and production lines.
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/language.h"
#include "cli/librarylog.h"
#include "cli/printing/manycards.h"
#include "cli/options.h"
#include "cli/printing/output.h"
#include "station/portlist.h"
#include "cli/runrecord.h"
#include "station/records/stationrecord.h"
#include "cli/tracefile.h"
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

// A line's script that asked for --json reads the cards' document on every end of read,
// write and update, a usage error before the run among them.
bool wantsCardsDocument(const std::vector<wxString>& words)
{
    bool json = false;
    bool cards = false;
    for (const wxString& word : words) {
        if (word == "--")
            break;
        json = json || word == "--json";
        const Command* command = findCommand(word);
        cards = cards || (command && command->severalPorts);
    }
    return json && cards;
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
        return wantsCardsDocument(words) ? refuseRun(true, exitUsage, error + " " + helpHint()) : usageError(error);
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

    const auto anyGiven = [&options](const std::vector<const char*>& arguments) {
        return std::any_of(arguments.begin(), arguments.end(), [&options](const char* argument) {
            return std::count(options.arguments.begin(), options.arguments.end(), wxString(argument)) > 0;
        });
    };
    const bool ownCards = anyGiven(command->ownCardsArguments);
    if (options.ports.size() > 1 && !command->severalPorts)
        return usageError(wxString::Format(_("%s takes one port; read, write and update take several."),
                                           options.command));
    // A run of cards says a mistake once, before any card is touched, instead of once a card;
    // a single card without --json or a record says it as the command always has.
    const bool cardsRun = command->severalPorts
                          && (options.ports.size() > 1 || options.json || ownCards || runRecorded(context));
    std::vector<wxString> commandFiles;
    if (cardsRun && command->checkCards) {
        wxString problem;
        if (const int checked = command->checkCards(context, commandFiles, problem); checked != exitSuccess)
            return refuseRun(options.json, checked, problem);
    }
    // Before the record file, whose lock may be waited for: Ctrl-C ends that wait too.
    installInterruptHandlers();
    // Opened before any card is touched: a line must not run cards it cannot record.
    std::unique_ptr<StationRecord> record;
    if (command->severalPorts) {
        wxString problem;
        if (const int opened = openRunRecord(context, record, problem); opened != exitSuccess) {
            refuseRun(options.json, opened, problem);
            return interrupted() ? interruptedExitCode() : opened;
        }
        context.record = record.get();
    }
    if (cardsRun) {
        wxString problem;
        if (const int traced = checkTrace(context, commandFiles, problem); traced != exitSuccess)
            return refuseRun(options.json, traced, problem);
    }

    int result = exitSuccess;
    if (cardsRun && !ownCards)
        result = runOnEveryPort(*command, context);
    else
        result = command->run(context, options.arguments);
    return interrupted() && !anyGiven(command->stopEndsArguments) ? interruptedExitCode() : result;
}
