/*
 * Turns the arguments into one set of options per simulated card plus the settings of the whole
 * run, and holds the --help text. parseCommandLine walks the arguments once from left to right: an
 * option goes to the shared set until the first --link, and after that to the card of the latest
 * --link, which began as a copy of the shared set. What depends on several options together, such
 * as the socket kind, the serial numbers and files used twice, is settled only after the walk. A
 * refused argument ends the parsing with false and a text in error, and line may then be partly
 * filled. The help text describes the same options in prose, so the two have to change together.
 */
#include "sim/commandline.h"

#include "sim/protocol.h"
#include "sim/serialnumber.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace varnosim {

namespace {

// Spaces are dropped before the digits are counted, so "1E 97 05" and "1E9705" both give 1E, 97,
// 05. On false, out keeps what it held.
bool parseSignature(const std::string& text, std::array<std::uint8_t, 3>& out)
{
    std::string digits;
    for (char c : text)
        if (c != ' ')
            digits += c;
    // Checking the characters first matters because strtoul reports nothing here: it would skip a
    // sign and stop silently at the first character that is not a digit.
    if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    // Byte i comes from the two digits at 2 * i: in "1E9705", i = 1 takes "97" and stores 0x97.
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = static_cast<std::uint8_t>(std::strtoul(digits.substr(2 * i, 2).c_str(), nullptr, 16));
    return true;
}

// Plain digits only, so a sign is refused and the user cannot enter the -1 that means "end after a
// hang-up". On false, out is left alone.
bool parseMilliseconds(const std::string& text, int& out)
{
    // Seven digits allow at most 9999999 ms, a little under 2 h 47 min, so atoi below cannot
    // overflow an int.
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::atoi(text.c_str());
    return true;
}

// Decimal seconds with at most three decimals, as milliseconds.
bool parseSeconds(const std::string& text, std::chrono::milliseconds& out)
{
    // Without a point, find gives npos: substr then takes the whole text as the seconds, and the
    // decimals stay empty.
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string part = point == std::string::npos ? "" : text.substr(point + 1);
    // Both sides of a point need a digit, so ".5" and "2." are refused. A second point ends up in
    // the decimals and fails the digit check there: "1.2.3" leaves "2.3". Six digits of seconds
    // keep the product below at 999999000, which fits even a 32-bit long.
    if (whole.empty() || whole.size() > 6 || whole.find_first_not_of("0123456789") != std::string::npos
        || (point != std::string::npos && (part.empty() || part.size() > 3))
        || part.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // The decimals are padded on the right to three digits before they are read, since their value
    // depends on their position: "2.5" gives "500" and 2500 ms, "2.05" gives "050" and 2050 ms.
    // With no decimals the padding alone reads as 0.
    out = std::chrono::milliseconds(std::atol(whole.c_str()) * 1000 + std::atol((part + "00").substr(0, 3).c_str()));
    return true;
}

// STX and ETX mark the start and end of a frame on the wire, so a model, serial number or field
// text holding either would break up the reply that carries it.
bool validValue(const std::string& text)
{
    return text.find('\x02') == std::string::npos && text.find('\x03') == std::string::npos;
}

// Two cards on one link, state file or trace file would overwrite each other.
bool sharesAFile(const std::vector<Options>& cards, std::string& error)
{
    // Compares each pair of cards once and stops at the first clash. With a single card there is
    // no pair, so nothing is reported.
    for (std::size_t a = 0; a < cards.size(); ++a) {
        for (std::size_t b = a + 1; b < cards.size(); ++b) {
            const Options& x = cards[a];
            const Options& y = cards[b];
            // The link is compared without a test for empty, unlike the other two: two cards exist
            // only when --link was given twice, so each has a link value. A --state or --trace
            // given before the first --link is copied into every card and is therefore caught here
            // as soon as there are two. A trace to "-" goes to stderr, which cards may share.
            const char* option = x.linkPath == y.linkPath                             ? "--link"
                                 : !x.statePath.empty() && x.statePath == y.statePath ? "--state"
                                 : !x.tracePath.empty() && x.tracePath != "-" && x.tracePath == y.tracePath
                                     ? "--trace"
                                     : nullptr;
            if (option) {
                // Cards are named by their position among the --link options, counted from 1, as
                // in the help text.
                error = std::string(option) + ": cards " + std::to_string(a + 1) + " and " + std::to_string(b + 1)
                        + " cannot share one file; give it after each --link";
                return true;
            }
        }
    }
    return false;
}

} // namespace

// Expects line.cards to be empty on entry, because ownSerial below is indexed by card and gets its
// entries only from the --link options read here. Returns true when the whole command line holds
// together, also when it asks for help or the version; acting on those flags is left to the
// caller.
bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error)
{
    // Runs parallel to line.cards, one entry for each --link: whether that card was given a
    // --serial of its own.
    std::vector<bool> ownSerial;
    for (int i = 1; i < argc; ++i) {
        // Fetched anew for each argument: --link appends to line.cards, which may move its
        // elements and leave an older reference dangling.
        Options& o = line.cards.empty() ? line.options : line.cards.back();
        const std::string option = argv[i];
        // The walk goes on after --help, so a faulty argument elsewhere on the line still makes
        // the parsing fail.
        if (option == "--help" || option == "-h") {
            line.help = true;
            continue;
        }
        if (option == "--version") {
            line.version = true;
            continue;
        }
        if (option == "--paced") {
            o.paced = true;
            continue;
        }
        // From here on an option takes the next argument as its value, so an option without a
        // value has to be handled above this test. The rfind call at position 0 asks whether the
        // argument begins with "--"; a stray word at the end of the line is reported as an unknown
        // argument instead.
        if (i + 1 >= argc) {
            error = option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown argument " + option;
            return false;
        }
        // Advancing i here consumes the value, which is taken as it stands, so it is not read
        // again as an option in the next round.
        const std::string value = argv[++i];
        if (option == "--link") {
            // The new card copies the shared options, not those of the card before it. With
            // "--paced --link a --state s --link b" both cards are paced, but only the first has a
            // state file. The shared set no longer changes once a card exists, so the order of the
            // links does not affect what each one inherits.
            line.cards.push_back(line.options);
            line.cards.back().linkPath = value;
            ownSerial.push_back(false);
        } else if (option == "--state") {
            o.statePath = value;
        } else if (option == "--trace") {
            o.tracePath = value;
        } else if (option == "--model" || option == "--serial") {
            if (!validValue(value)) {
                error = option + ": the value cannot hold the bytes 02 or 03";
                return false;
            }
            (option == "--model" ? o.model : o.serial) = value;
            // A --serial before the first --link finds ownSerial empty and stays a shared starting
            // number; after a --link it marks that card, which the numbering at the end then
            // leaves alone.
            if (option == "--serial" && !ownSerial.empty())
                ownSerial.back() = true;
        } else if (option == "--field") {
            // Only the first equals sign divides, so "OF3=a=b" puts "a=b" into field 3, and "OF3="
            // sets it to the empty text. Without an equals sign the whole value is looked up as
            // the code, and the test below refuses it whatever the index.
            const std::size_t equals = value.find('=');
            const int index = fieldIndex(value.substr(0, equals));
            const std::string text = equals == std::string::npos ? "" : value.substr(equals + 1);
            // The index has to be tested before the cast further down, where -1 would become a
            // huge array index. The limit is written out as a number in the message, here and in
            // the help text, so a change of kFieldMaxLength needs both adjusted.
            if (equals == std::string::npos || index < 0 || text.size() > kFieldMaxLength || !validValue(text)) {
                error = "--field " + value + ": expected OF0..OF7=TEXT, at most 24 bytes";
                return false;
            }
            o.fields[static_cast<std::size_t>(index)] = text;
        } else if (option == "--signature") {
            if (!parseSignature(value, o.signature)) {
                error = "--signature " + value + ": expected six hex digits, e.g. 1E9705";
                return false;
            }
        } else if (option == "--boot-version") {
            // The three characters are copied one by one below, so the length must be exact; their
            // content is not restricted.
            if (value.size() != 3) {
                error = "--boot-version " + value + ": expected three characters, e.g. 104";
                return false;
            }
            o.version = {value[0], value[1], value[2]};
        } else if (option == "--fault") {
            // parseFault writes the message itself when it refuses the text. Accepted faults add
            // up in the order given, and those given before the first --link are part of each
            // card's copy.
            Fault fault;
            if (!parseFault(value, fault, error))
                return false;
            o.faults.push_back(std::move(fault));
        } else if (option == "--socket") {
            if (value != "usb" && value != "fixed") {
                error = "--socket " + value + ": expected usb or fixed";
                return false;
            }
            o.socket = value == "usb" ? Socket::Usb : Socket::Fixed;
        } else if (option == "--arrive-every" || option == "--stay") {
            std::chrono::milliseconds time{};
            // A stay of zero is refused, also when written "0.000", while --arrive-every accepts
            // zero: a new card may follow the last one without a pause.
            if (!parseSeconds(value, time) || (option == "--stay" && time.count() == 0)) {
                error = option + " " + value + ": expected seconds, e.g. 2.5"
                        + (option == "--stay" ? std::string(", more than 0") : std::string());
                return false;
            }
            (option == "--stay" ? o.stay : o.arriveEvery) = time;
        } else if (option == "--fault-on-arrival") {
            ArrivalFault fault;
            if (!parseArrivalFault(value, fault, error))
                return false;
            o.arrivalFaults.push_back(std::move(fault));
        } else if (option == "--replug") {
            // The replug time belongs to the run and not to a card: it goes into line wherever it
            // stands, even after a --link, and the last one given counts.
            if (!parseMilliseconds(value, line.replugMs)) {
                error = "--replug " + value + ": expected milliseconds";
                return false;
            }
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // Without any --link the shared options themselves become the one card, so after a successful
    // parse line.cards holds at least one entry.
    if (line.cards.empty())
        line.cards.push_back(line.options);
    // Done after the walk so that the order of options within a card does not matter: "--stay 8
    // --socket fixed" keeps the fixed socket, while "--stay 8" alone means usb. An --arrive-every
    // of 0 counts as given too, since the test asks whether a time was set and not how long it is.
    for (Options& card : line.cards) {
        if (!card.socket && (card.arriveEvery || card.stay))
            card.socket = Socket::Usb;
        // A socket still unset at this point means that none of the three options was given, so
        // the card never changes and an N-th arrival could not happen. The test must follow the
        // default above, or "--stay 8 --fault-on-arrival 3:silent" would be refused.
        if (!card.socket && !card.arrivalFaults.empty()) {
            error = "--fault-on-arrival needs cards that come and go: give --socket, --arrive-every or --stay";
            return false;
        }
    }
    // Cards share the serial number given before the first --link only as a starting point:
    // the k-th card counts on from it (SIM-000001, SIM-000002, ...), and the cards that
    // later arrive in its socket count on by the number of cards, so that no two of a run
    // share one.
    if (line.cards.size() > 1) {
        // With two cards starting from SIM-000001, the first socket gets 1, 3, 5 and the second 2,
        // 4, 6. The position k also counts cards that have their own serial number: if the second
        // of three has one, the third still gets SIM-000003. Cards with their own number keep the
        // step they had.
        for (std::size_t k = 0; k < line.cards.size(); ++k) {
            if (!ownSerial[k]) {
                line.cards[k].serial = numberedSerial(line.options.serial, k);
                line.cards[k].serialStep = line.cards.size();
            }
        }
    }
    // sharesAFile gives true for a clash and has then set error, hence the negation.
    return !sharesAFile(line.cards, error);
}

// Joins fixed text with two parts made at run time: the defaults formatted just below, and the
// lines of faultHelp() in the section on faults.
std::string helpText()
{
    char facts[1024];
    // These defaults come from the constants, so the help follows when they change. This is the
    // one part that passes through printf formatting; in the plain text below, a percent sign
    // would stand for itself. A result too long for the buffer would be cut off, not written past
    // its end, so longer lines here may need a larger array.
    std::snprintf(facts, sizeof facts,
                  "  --model TEXT         what MDL reads (default \"%s\")\n"
                  "  --serial TEXT        what SRN reads (default \"%s\")\n"
                  "  --signature HEX      the three signature bytes in the order 's' sends them\n"
                  "                       (default %02X%02X%02X)\n"
                  "  --boot-version XYZ   the three characters 'V' sends (default %c%c%c)\n",
                  kDefaultModel, kDefaultSerial, kSignature[0], kSignature[1], kSignature[2],
                  kBootloaderVersion[0], kBootloaderVersion[1], kBootloaderVersion[2]);
    // The first piece is made a std::string because two character arrays cannot be joined with +.
    // Limits, sizes and times in this text, such as 24 bytes, 120 KiB or 300 ms, are typed in by
    // hand and have to be updated along with the behaviour they describe.
    return std::string(
               "Usage: varnocfg-sim [options] [--link PATH [card options]]...\n"
               "\n"
               "A simulated VARNO control card on a pseudo-terminal. Prints the device path on\n"
               "standard output, then answers until interrupted (Ctrl-C, SIGTERM).\n"
               "\n"
               "Several cards in one run: each --link starts a card of its own, on its own\n"
               "pseudo-terminal, with its own state. The options before the first --link apply\n"
               "to every card; those after a --link, up to the next one, to that card only.\n"
               "The device paths are printed one a line, in the order of the links. Unless a\n"
               "card has its own --serial, the k-th card counts on from the serial number\n"
               "(SIM-000001, SIM-000002, ...). Cards cannot share a link, a state file or a\n"
               "trace file (a trace to \"-\" can be shared). The program ends when the last card\n"
               "has hung up (without --replug) or when it is interrupted.\n"
               "  varnocfg-sim --paced --link ports/com1 --state a.state \\\n"
               "               --link ports/com2 --state b.state --fault silent\n"
               "\n"
               "Options:\n"
               "  --link PATH          reach the device also as PATH, a symbolic link (folders are\n"
               "                       created), e.g. <program folder>/ports/com1 for COM1; a\n"
               "                       further --link starts a further card. A PATH that exists\n"
               "                       is refused and left as it is (a real adapter's link),\n"
               "                       unless it is a link a killed card left to a device that\n"
               "                       is gone; the link goes at the end\n"
               "  --state FILE         keep the workshop fields, flash, EEPROM, stored CRC and\n"
               "                       update result in FILE, so writes survive a restart\n"
               "  --trace FILE         timestamped, decoded wire trace to FILE (\"-\": stderr)\n"
               "  --paced              real timing (see Timing); off: answers at once\n")
        + facts
        + "  --field OFn=TEXT     set a workshop field at start, over the state file\n"
          "  --fault SPEC         commit a fault, see Faults (repeatable)\n"
          "  --replug MS          after a hang-up come back on a new device after MS ms (the\n"
          "                       link follows); without it the program ends after a hang-up\n"
          "  --socket usb|fixed   cards come and go (see Cards that come and go): usb, an\n"
          "                       adapter on the card, whose device and link vanish with it;\n"
          "                       fixed, an RS-232 socket, whose device and link stay\n"
          "  --arrive-every S     a new card S seconds (decimals allowed) after the last one\n"
          "                       was taken out, the first S seconds after start\n"
          "  --stay S             take a card out S seconds after it arrived\n"
          "  --fault-on-arrival N:SPEC  the fault SPEC (as --fault) on the N-th card of\n"
          "                       the socket only, counted from 1; N may be a list (2,5):\n"
          "                       3:reply=x:4E fails the third card's CRC check\n"
          "                       (repeatable)\n"          "  --help               this text\n"
          "  --version            the program's version\n"
          "\n"
          "The line: 8 data bits, no parity, 1 stop bit. The speed the program sets on its\n"
          "port decides who answers (for cards that come and go, see below):\n"
          "  2400 bit/s    the application firmware\n"
          "  38400 bit/s   the bootloader\n"
          "  other speeds  nobody; what arrives is ignored\n"
          "\n"
          "Cards that come and go, as on a production line (--socket, --arrive-every, --stay):\n"
          "Every card is a new board from the factory: EEPROM and flash erased, firmware\n"
          "\"factory\", workshop fields empty or as --field sets them. It arrives in its\n"
          "bootloader, which answers only at 38400 bit/s. After 'q' '0' (a successful\n"
          "update) it runs its application, which answers only at 2400 bit/s (with --paced\n"
          "from 300 ms after the ack), until it is taken out; after 'q' with anything else\n"
          "it stays in its bootloader. An empty fixed socket answers nothing at any speed;\n"
          "an empty usb socket has no device, and each card brings a new one (its path is\n"
          "printed on standard output, the link follows). Without --socket the socket is\n"
          "usb. Without --arrive-every a card is in at start and the next one comes only\n"
          "when told; without --stay a card stays until told. Told on standard input, a\n"
          "line each, SOCKET being the number of the card's --link from 1, or the link;\n"
          "without it, every socket:\n"
          "  out [SOCKET]         take the card out\n"
          "  in [SOCKET]          put a new card in\n"
          "  Each card in and out is told on standard error: \"card SIM-000002 in on\n"
          "  /dev/pts/5 as ports/com1\", \"card SIM-000002 taken out of /dev/pts/5 as\n"
          "  ports/com1\". The first card has the serial number as given, each next one\n"
          "  counts on (SIM-000002, ...), with several --link by the number of links, so\n"
          "  that no two share one. The faults of --fault apply to every card and count\n"
          "  afresh with each. --state holds the card in the socket, or the last one taken\n"
          "  out; it is never read.\n"
          "  varnocfg-sim --socket fixed --link ports/com1 --arrive-every 2 --stay 8 \\\n"
          "               --fault-on-arrival 3:reply=x:4E\n"
          "\n"
          "Application firmware, frames STX (02) payload ETX (03):\n"
          "  STX MDLR ETX          -> STX model ETX\n"
          "  STX SRNR ETX          -> STX serial number ETX\n"
          "  STX OFnR ETX          -> STX value ETX           (n = 0..7, empty when never set)\n"
          "  STX OFnW value ETX    -> ACK 06, value stored; NAK 15 for MDL, SRN and for values\n"
          "                           over 24 bytes\n"
          "  STX GETID ETX         -> STX \"VRNAPP \" firmware ETX: firmware is \"factory\", after\n"
          "                           a successful update the image's application CRC in hex\n"
          "  Bytes outside frames are ignored, a second STX restarts the frame, anything\n"
          "  else gets no answer.\n"
          "\n"
          "Bootloader, single-letter commands; ack is 0D, '?' (3F) what it cannot do:\n"
          "  STX GETID ETX        -> STX \"VRNBOOT\" ETX\n"
          "  E                    erase the application section (all FF) -> ack\n"
          "  e                    erase the EEPROM -> ack\n"
          "  s                    -> the three signature bytes\n"
          "  V                    -> the three version characters\n"
          "  a hi lo              word address := hi lo -> ack\n"
          "  h b2 b1 b0           word address := b2 b1 b0 -> ack\n"
          "  A n1 n0 'F' data     write n bytes at the word address, which advances by\n"
          "                       (n+1)/2 -> ack; '?' past the application section\n"
          "  B n1 n0 m data       as A with m 'F'; with m 'E' into the EEPROM at that byte\n"
          "                       address\n"
          "  c b / C b            low / high byte of the word at the address into the page\n"
          "                       buffer (C advances the address) -> ack\n"
          "  m                    write the page buffer into the page of the address -> ack\n"
          "  D b                  EEPROM byte at the address, which advances -> ack\n"
          "  X c2 c1 c0           store the application CRC -> ack\n"
          "  x                    'Y' when the stored CRC equals the application section's,\n"
          "                       'N' otherwise (also when none was stored)\n"
          "  q r                  record the update result r -> ack; after '0' the application\n"
          "                       reports the programmed image, after anything else the old one\n"
          "  l b / r              write / read the lock bits\n"
          "  N / F / Q            fuse high D8, low F7, extended FD\n"
          "  anything else        '?'\n"
          "\n"
          "Flash: 128 KiB in 256-byte pages, addressed in 16-bit words. The application\n"
          "section is the first 120 KiB (bytes 0x00000-0x1DFFF); the rest holds the bootloader\n"
          "and cannot be written. Programming only clears bits, as on real flash, so erase\n"
          "first. EEPROM: 4 KiB.\n"
          "\n"
          "Application CRC, what 'X' stores and 'x' checks: CRC-24/OpenPGP (polynomial\n"
          "864CFB, initial value B704CE, not reflected, no final XOR; \"123456789\" gives\n"
          "21CF02) over the application section with its trailing FF bytes left out, most\n"
          "significant byte first. A firmware packer computes the same over its image\n"
          "(varnocfg-cli pack does).\n"
          "\n"
          "Timing with --paced: every byte takes 10 bits at the line speed, both ways; the\n"
          "application answers after 10 ms and stores a field at 3.4 ms a byte; the bootloader\n"
          "answers after 0.2 ms, writes a flash page in 4.5 ms and erases the application\n"
          "section in 4.5 ms a page (about 2.2 s).\n"
          "\n"
          "Faults, --fault KIND[=TARGET][@N,...][:ARGUMENT]:\n"
          "  TARGET is the start of a request: a field request like OF3W (write OF3), OF3\n"
          "  (read or write), OF (every workshop field), MDLR, GETID, or a bootloader letter\n"
          "  like x or A (each block write). @N,... picks the N-th matching requests, counted\n"
          "  from 1; without it every one.\n"
        + faultHelp()
        + "  A fault that takes the reply away also takes away the request's effect.\n"
          "  Examples: silent; noise=MDLR; no-etx=SRNR@1,2,3; nak=OF0W@1,2;\n"
          "  stop-at=OF5W; id-extra; reply=s:1E97 (short signature); reply=s:1E9706\n"
          "  (mismatch); no-reply=E; no-reply=X; no-reply=A@3; reply=x:3F; reply=x:4E;\n"
          "  hangup=A@5 (the port disappears at the fifth block).\n"
          "\n"
          "State file: text, \"key value\" lines: OF0..OF7 (bytes outside printable ASCII as\n"
          "\\xHH), crc, result, firmware, lock, then flash and eeprom rows (address, hex) for\n"
          "every 32 bytes that are not FF. Written 0.1 s after the line goes quiet and at exit.\n";
}

} // namespace varnosim
