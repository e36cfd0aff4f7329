/*
 * Builds the help texts as strings and leaves printing to the caller. The general help takes its
 * command list and exit codes from the tables the program itself uses, so a new entry there shows
 * up without a change here. Summaries, details and meanings are looked up in the catalogue while
 * the text is built, so the language must be set before these functions are called.
 */
#include "cli/help.h"

#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/systemtexts.h"

#include <wx/intl.h>

wxString generalHelp()
{
    wxString text;
    // Option names and their value words stand outside the translated strings, so a translation
    // cannot alter what the user has to type. Their padding is part of the literal: a new option
    // must start its description in the same column. Each translated string is also its own lookup
    // key, so changing even a space or line break in it loses the existing translations until the
    // catalogues follow.
    text << _("Usage: varnocfg-cli [OPTIONS] COMMAND [ARGUMENTS]") << "\n\n"
         << _("Configures and services VARNO control cards over a serial port.") << "\n\n"
         << _("Options:") << "\n"
         << "  --port LIST      " << _("the port: a COM number (1-255, see Port numbers) or a device path") << "\n"
         << "  --trace FILE     " << _("write every byte on the wire to FILE, timestamped and decoded") << "\n"
         << "  --json           " << _("machine-readable output: JSON on standard output") << "\n"
         << "  --record FILE    " << _("append one record per card of read, write and update to FILE") << "\n"
         << "  --station NAME   " << _("the station named in the records (default: the host name)") << "\n"
         << "  --operator NAME  " << _("who runs the line, named in the records") << "\n"
         << "  --order ID       " << _("the work order, named in the records") << "\n"
         << "  --help           " << _("this text; COMMAND --help describes one command") << "\n"
         << "  --version        " << _("the program's version") << "\n\n"
         << _("Commands:") << "\n";
    // Names are padded to 13 characters with two spaces after them: "read" gets 9 + 2 = 11 spaces.
    // A longer name is not cut, but pushes its summary to the right.
    for (const Command& command : commands())
        text << wxString::Format("  %-13s  %s\n", command.name, wxGetTranslation(command.summary));
    text << "\n"
         << _("Port numbers:") << "\n"
         << portNumbersHelp()
         << "\n\n"
         << _("Several cards at once:") << "\n"
         << _("  Each --port takes a list of numbers, ranges and paths (--port 3,5,7-9) and may\n"
              "  be repeated; a port named twice is a usage error. With more than one port,\n"
              "  read, write and update run on every port at once: each line starts with its\n"
              "  port (\"COM5: ...\"), a terminal shows one progress line per card, and a\n"
              "  summary names each port's result. With --json: {\"cards\": [{\"port\", \"result\"\n"
              "  (\"ok\" or \"failed\"), \"exitCode\", \"problem\" (when failed), \"output\" (the\n"
              "  command's own JSON, or null)}]}. The exit code is 0 when every card\n"
              "  succeeded, otherwise the highest among the cards. update --all FILE programs\n"
              "  every card whose bootloader answers on COM1-COM16.")
         << "\n\n"
         << _("Records:") << "\n"
         << _("  A run with --record FILE, or with File= in the [Records] group of the settings\n"
              "  file, appends one line per card when its run ends, whatever the end: CSV with\n"
              "  a header row when FILE ends in .csv, JSON Lines otherwise. Columns: time,\n"
              "  station, command, port, device, model, serial, file, fileCrc, bootVersion,\n"
              "  signature, result (ok, ok-unverified, failed, interrupted), exitCode, problem,\n"
              "  seconds. A record file that cannot be opened stops the run before any card is\n"
              "  touched (exit 2); a record that cannot be written is said and makes the exit\n"
              "  code at least 5.")
         << "\n"
         << _("  After seconds: id (the record's own UUID), run (one UUID for all the cards of a\n"
              "  run), started, operator, order and fileSha256 (the firmware file's SHA-256).\n"
              "  A CSV file begun by an earlier version, with its header, goes on in its\n"
              "  columns.")
         << "\n\n"
         << _("Exit codes:") << "\n";
    // The cast gives Format the int that %d demands, since wxString::Format checks argument types.
    for (const ExitCodeMeaning& meaning : exitCodeMeanings)
        text << wxString::Format("  %d  %s\n", static_cast<int>(meaning.code),
                                 wxGetTranslation(meaning.meaning));
    return text;
}

wxString commandHelp(const Command& command)
{
    wxString text;
    // The name and the argument pattern go in untranslated, in this order; a translation of the
    // format has to keep both %s.
    text << wxString::Format(_("Usage: varnocfg-cli [OPTIONS] %s %s"), command.name, command.arguments)
         << "\n\n"
         << wxGetTranslation(command.details) << "\n"
         << _("The options and exit codes of all commands: varnocfg-cli --help") << "\n";
    return text;
}

wxString helpHint()
{
    // Has no line break of its own, so that it can follow an error message on the same line.
    return _("Try \"varnocfg-cli --help\".");
}
