/*
 * Keeps the one table that describes the program's commands: their help texts, the function that
 * runs each, and how each behaves on several ports. commands() hands the table out and
 * findCommand() looks up an entry by name; the run pointer of that entry starts the command. read,
 * write and update can run on a list of ports and name a check that comes before any card's job,
 * while ports, info and pack leave those fields at their defaults. A new command needs an entry
 * here and its run function declared in the header.
 */
#include "cli/commands.h"

#include <wx/intl.h>

// The table is a static inside the function, so it is built on the first call, even if that comes
// from a static initialiser in another file, and only once when threads call together. It then
// stays in place until the program ends, which is why findCommand() can hand out addresses of its
// entries. The texts in it are untranslated, so it does not matter whether the language is set
// before or after the first call.
const std::vector<Command>& commands()
{
    // Fields are filled by position, in the order of struct Command. The first four are plain
    // strings, and severalPorts and linesTogether are both bool, so swapped values would still
    // compile. For update the tail reads: several ports, checkUpdateCards, own cards with --all or
    // --watch, lines not held together, a stop as the normal end with --watch. wxTRANSLATE only
    // marks a text for the catalogues, where the text itself is the key: change one character and
    // its translation is no longer found. Exit codes stand in the texts as digits and must follow
    // the constants the commands return.
    static const std::vector<Command> all = {
        {"ports", "[--all]", wxTRANSLATE("the serial ports, their devices, and whether each can be opened"),
         wxTRANSLATE("Lists COM1 to COM254 where the port maps to a device, with the device and\n"
                     "whether this program can open it now; for a port that cannot be opened it\n"
                     "says why: held by another process (and which one, where this user can see\n"
                     "it), permission denied (and the group to join), or no such device.\n"
                     "Device nodes of the default table with no hardware behind them are left\n"
                     "out unless --all is given. With --port, reports that one port only and\n"
                     "ends with the port error code when it cannot be opened.\n"),
         runPorts},
        {"read", "", wxTRANSLATE("reads the card's model, serial number and workshop fields"),
         wxTRANSLATE("Reads the model, the serial number and the eight workshop fields from the card,\n"
                     "as \"Read from board\" does, on the port given with --port or else on the\n"
                     "port the window uses. With --json the output is the object that\n"
                     "\"write --from\" takes. Exit codes: 3 the port cannot be opened; 4 the card did\n"
                     "not answer.\n"),
         runRead, true, checkReadCards, {}, true},
        {"write", "[--verify] [--from FILE|-] [FIELD=VALUE...]",
         wxTRANSLATE("writes workshop fields to the card"),
         wxTRANSLATE("Writes the named workshop fields to the card, in the card's order; the others\n"
                     "are not sent. FIELD is one of name, address1 to address5, internet1 and\n"
                     "internet2; a value has at most 24 characters.\n"
                     "  --from FILE   the fields of the JSON that \"read --json\" prints (- for\n"
                     "                standard input), so that one card's data can be copied to the\n"
                     "                next: varnocfg-cli read --json | varnocfg-cli write --from -\n"
                     "                A FIELD=VALUE given as well takes the place of the file's.\n"
                     "  --verify      reads the written fields back and reports any difference\n"
                     "Everything is checked before anything is sent. Exit codes: 3 the port cannot be\n"
                     "opened; 4 the card did not acknowledge a field (those before it were written)\n"
                     "or did not answer the read-back; 5 the --from file cannot be read or is not\n"
                     "that JSON; 6 --verify found a difference.\n"),
         runWrite, true, checkWriteCards, {}, true},
        {"info", "FILE.frw", wxTRANSLATE("checks a firmware file and shows its header"),
         wxTRANSLATE("Loads the firmware file as the window does and prints the same log lines:\n"
                     "the whole-file CRC, the header version and the structure. A file that\n"
                     "passes is followed by its header: description, signature, image, page size\n"
                     "and application CRC. Ends with the file error code when the file cannot be\n"
                     "read or does not pass.\n"),
         runInfo},
        {"update", "[--all [--expect N] | --watch [--count N]] [--require-verified] [--identify] [--sha256 HEX] FILE.frw",
         wxTRANSLATE("programs a firmware file into the card through its bootloader"),
         wxTRANSLATE("Loads the firmware file, then looks for the card's bootloader on COM1 to COM16\n"
                     "(with --port, on that port only), checks the device signature, erases and\n"
                     "programs the application section, and has the bootloader store and check\n"
                     "the application CRC. Prints the same log lines as the window; on a terminal a\n"
                     "progress bar shows the bytes written, the rate and the time left.\n"
                     "An update is verified only when the card's CRC check confirmed the written\n"
                     "image; a bootloader that cannot check it, or does not store the CRC, gives a\n"
                     "success that is \"not verified\".\n"
                     "  --all               every port of COM1 to COM16 where a bootloader answers;\n"
                     "                      the summary also lists the ports where a device is but\n"
                     "                      no card answered, or that another program holds\n"
                     "  --expect N          with --all: fewer than N cards updated is a failure\n"
                     "  --watch             a station: watches COM1 to COM16 (or the --port list)\n"
                     "                      until stopped, updates every card put in, and asks its\n"
                     "                      new firmware for its model and serial number; a card\n"
                     "                      is new only after its port was seen empty\n"
                     "  --count N           with --watch: ends after N cards\n"
                     "  --require-verified  a card that did not check the image is told that the\n"
                     "                      update failed, and ends with exit code 6\n"
                     "  --identify          after a successful update, asks the new firmware for\n"
                     "                      the card's model and serial number (up to 5 s); no\n"
                     "                      answer makes the update not verified\n"
                     "  --sha256 HEX        the SHA-256 of the one file to program (64 hex digits,\n"
                     "                      either case): any other file is refused before a card\n"
                     "                      is touched, with exit code 5\n"
                     "Exit codes: 3 the port given with --port cannot be opened; 4 no bootloader\n"
                     "answered, or it stopped answering, or fewer than --expect cards were found,\n"
                     "or --identify with --require-verified and the new firmware did not answer;\n"
                     "5 the file is not valid, or not the one --sha256 pins; 6 the signature or the\n"
                     "application CRC check failed, or --require-verified and not verified.\n"),
         runUpdate, true, checkUpdateCards, {"--all", "--watch"}, false, {"--watch"}},
        {"pack", "--signature HEX --page-size N [--description TEXT] [--header-version N] [--format bin|hex] INPUT OUTPUT.frw",
         wxTRANSLATE("builds a firmware file from a raw binary or an Intel HEX image"),
         wxTRANSLATE("Builds a firmware file that this program accepts from an application image\n"
                     "programmed from flash address 0: a raw binary, or Intel HEX when the input\n"
                     "ends in .hex, .ihx or .ihex (or --format says so).\n"
                     "  --signature HEX        the device's three signature bytes, e.g. 1E9705\n"
                     "  --page-size N          the flash page size in bytes: the block size used\n"
                     "                         when programming\n"
                     "  --description TEXT     shown when the file is chosen (at most 127 characters)\n"
                     "  --header-version N     0 unless a test needs another (default 0)\n"
                     "The image is padded with 0xFF to whole 16-byte lines, the application CRC is\n"
                     "computed by the card's rule (CRC-24 over the image without its trailing 0xFF\n"
                     "bytes), and the whole-file CRC is appended.\n"),
         runPack},
    };
    // Const for the callers as well: adding an entry later could move the vector's storage and
    // leave pointers from findCommand() dangling.
    return all;
}

// Gives a pointer into the table itself, so the caller must not delete it and may keep it for the
// whole run.
const Command* findCommand(const wxString& name)
{
    // By reference on purpose: with a copy, the address returned below would be that of a loop
    // variable that is gone after the return.
    for (const Command& command : commands()) {
        // The whole name must match, case included: "update" is found, "Update" and "upd" are not,
        // and an empty name matches no entry. With two entries of one name the first would win, so
        // names must differ.
        if (name == command.name)
            return &command;
    }
    // An unknown name is an ordinary result, not an error reported here; the caller has to test
    // for null before using run.
    return nullptr;
}
