// varnocfg-cli update: programs a firmware file into the card through its bootloader, with
// the window's log lines on standard output.
#include "cli/printing/cardlines.h"
#include "cli/commands.h"
#include "cli/printing/console.h"
#include "cli/exitcodes.h"
#include "cli/commands/firmwarefilename.h"
#include "cli/printing/firmwareprinter.h"
#include "cli/printing/firmwarereport.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/printing/interruptreport.h"
#include "json/json.h"
#include "cli/printing/manycards.h"
#include "cli/printing/output.h"
#include "cli/systemtexts.h"
#include "cli/printing/terminaltext.h"
#include "cli/tracefile.h"
#include "cli/commands/identifycard.h"
#include "cli/commands/unansweredports.h"
#include "cli/commands/watchcommand.h"
#include "firmware/firmwareloader.h"
#include "firmware/sha256.h"
#include "firmware/sha256pin.h"
#include "firmware/updatesequence.h"
#include "serial/devicefiles.h"
#include "serial/platformport.h"
#include "serial/portexplanation.h"
#include "serial/portnames.h"
#include "serial/portstatus.h"
#include "station/updateexitcode.h"
#include "station/updateoutcome.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

const char* outcomeName(UpdateOutcome outcome)
{
    switch (outcome) {
    case UpdateOutcome::NoBootloader: return "no-bootloader";
    case UpdateOutcome::IncompatibleDevice: return "incompatible-device";
    case UpdateOutcome::ProgrammingFailed: return "programming-failed";
    case UpdateOutcome::CrcCheckFailed: return "crc-check-failed";
    case UpdateOutcome::Interrupted: return "interrupted";
    case UpdateOutcome::NotVerified: return "not-verified";
    case UpdateOutcome::Updated: break;
    }
    return "updated";
}

// The update tries ports by number: a device given by path must be one of them.
bool portNumberOfDevice(const wxString& path, const PortNames& names, uint8_t& number)
{
    const wxString target = resolvedDevicePath(path);
    for (int n = 1; n <= 255 && !target.empty(); ++n) {
        if (resolvedDevicePath(names.devicePath(static_cast<uint8_t>(n))) == target) {
            number = static_cast<uint8_t>(n);
            return true;
        }
    }
    return false;
}

int exitCodeOf(UpdateOutcome outcome, const PortRange& ports, bool onePort, const PortNames& names)
{
    if (outcome == UpdateOutcome::NoBootloader && onePort && !PlatformPort(nullptr, names).portExists(ports.first)) {
        reportError(wxString::Format(_("COM%d cannot be opened; \"varnocfg-cli ports\" tells why."), int(ports.first)));
        return exitPort;
    }
    return updateExitCode(outcome);
}

// Ports with the --trace log attached. A scan asks many ports at once: then each port's
// lines in the log name it.
PortFactory tracedPorts(const CliContext& context, bool scan)
{
    auto labels = std::make_shared<std::vector<std::unique_ptr<PortWireLog>>>();
    return [trace = context.trace, log = context.wireLog.get(), scan, labels,
            names = context.installation.portNames()](uint8_t number) {
        auto port = std::make_unique<PlatformPort>(nullptr, names);
        if (scan && log) {
            labels->push_back(std::make_unique<PortWireLog>(*log, wxString::Format("COM%d", int(number))));
            port->setTrace(labels->back().get());
        } else {
            port->setTrace(trace);
        }
        return port;
    };
}

FirmwarePrinter::Mode printerMode(bool json)
{
    return json                  ? FirmwarePrinter::Mode::Silent
           : currentCardLines() && !currentCardLines()->alone() ? FirmwarePrinter::Mode::CardLines
           : outputIsConsole() ? FirmwarePrinter::Mode::Terminal
                                   : FirmwarePrinter::Mode::Lines;
}

// With --identify, "model" and "serial" follow: null when the new firmware did not answer.
void printJson(const FirmwarePrinter& printer, UpdateOutcome outcome, const std::string& fileSha256,
               const std::optional<NewFirmwareAnswer>& identity)
{
    const UpdateFacts facts = printer.facts().value_or(UpdateFacts());
    Json json;
    json["outcome"] = outcomeName(outcome);
    addLogJson(json, printer);
    json["port"] = printer.bootloaderPort();
    json["verified"] = outcome == UpdateOutcome::Updated && facts.verified && (!identity || identity->answered);
    json["eraseConfirmed"] = facts.eraseConfirmed ? Json(*facts.eraseConfirmed) : Json();
    json["bootVersion"] = textOrNull(facts.bootVersion);
    json["signature"] = textOrNull(facts.signature);
    json["fileSha256"] = fileSha256;
    if (identity) {
        json["model"] = textOrNull(identity->model);
        json["serial"] = textOrNull(identity->serial);
    }
    printText(jsonText(json));
}

// The new firmware's answer, when asked for and the update succeeded.
std::optional<NewFirmwareAnswer> identityOf(bool asked, UpdateOutcome outcome, const PortFactory& makePort,
                                            const FirmwarePrinter& printer, bool json)
{
    if (!asked || outcome != UpdateOutcome::Updated)
        return std::nullopt;
    return identifyUpdatedCard(makePort, printer, json);
}

// The card's outcome, and so its record, names the file, its application CRC and its SHA-256.
void noteFirmware(CardOutcome* outcome, const wxString& path, const FirmwareHeader& header,
                  const std::string& fileSha256)
{
    if (outcome)
        takeFirmwareFile(*outcome, path, header, fileSha256);
}

// What an interrupted update did to the card, for the line that ends it: whether the
// bootloader heard that the update failed.
wxString interruptedUpdateReport(const FirmwarePrinter& printer)
{
    const wxString found = printer.bootloaderPort();
    if (found.empty())
        return _("no bootloader had been found; no card was changed.");
    switch (printer.facts().value_or(UpdateFacts()).endTold) {
    case EndTold::Acknowledged:
        return wxString::Format(_("the bootloader on %s was told that the update failed; update the card again "
                                  "before it is used."),
                                found);
    case EndTold::NotAcknowledged:
        return wxString::Format(_("the bootloader on %s was sent that the update failed but did not acknowledge it; "
                                  "update the card again before it is used."),
                                found);
    case EndTold::NotSent:
    case EndTold::NotTold:
        break;
    }
    return wxString::Format(_("the bootloader on %s could not be told that the update failed (the line is lost); "
                              "update the card again before it is used."),
                            found);
}

// How one card's update ended, told to the user and to the card's entry of a run over
// several cards; the exit code. A success the card did not confirm carries why.
int finishCard(const FirmwarePrinter& printer, UpdateOutcome outcome, int exitCode, const PortNames& names,
               CardOutcome* card)
{
    const UpdateFacts facts = printer.facts().value_or(UpdateFacts());
    if (card) {
        takeUpdateFacts(*card, outcome, facts);
        const wxString found = printer.bootloaderPort();
        long number = 0;
        // A scan found the port: until then the card had none to be named by.
        if (card->port.empty() && found.Mid(3).ToLong(&number)) {
            card->port = found;
            card->device = names.devicePath(static_cast<uint8_t>(number));
        }
    }
    // An interrupted run has said what was done already, in words that stay its problem.
    if (outcome != UpdateOutcome::Updated && outcome != UpdateOutcome::Interrupted)
        reportError(outcome == UpdateOutcome::NoBootloader ? _("No supported boot found!") : facts.problem);
    return exitCode;
}

// update --all: one scan of COM1 to COM16, then every card that answered at once.
// `expected`: the cards that must succeed (--expect), 0 for any number.
int updateEveryBootloader(const CliContext& context, const wxString& path, const FirmwareHeader& header,
                          const std::string& fileSha256, bool requireVerified, bool identify, int expected)
{
    const bool json = context.options.json;
    if (!json)
        printText(_("Scanning COM ports...") + "\n");
    // The factory holds the ports' traces: it outlives the ports found.
    const PortFactory makePort = tracedPorts(context, true);
    std::vector<PortWithoutBootloader> others;
    std::vector<FoundBootloader> found = findBootloaders(makePort, {}, &others);
    CardsRun how;
    how.scan = true;
    how.expected = expected;
    how.unanswered = unansweredPorts(others, context.installation.portNames());
    if (found.empty() && !json)
        printText(_("No supported boot found!") + "\n");
    std::vector<CardPort> names;
    for (const FoundBootloader& card : found)
        names.push_back({wxString::Format("COM%d", int(card.number)),
                         context.installation.portNames().devicePath(card.number)});
    return runCardJobs(names, context, [&found, &path, &header, &fileSha256, &context, json, requireVerified,
                                        identify](size_t k, CardOutcome& outcome) {
        noteFirmware(&outcome, path, header, fileSha256);
        // The reports repeat what the card's lines say, as on one card.
        wxLogNull quiet;
        FirmwarePrinter printer(printerMode(json));
        printer.setImage(header.imageSize(), header.pageSize());
        const UpdateOutcome updated =
            updateFoundBootloader(found[k], header, printer, {&interruption(), requireVerified});
        printer.finish();
        if (updated == UpdateOutcome::Interrupted)
            reportInterruption(interruptedUpdateReport(printer));
        // A factory of the card's own: the scan's is not shared among the cards' threads.
        const std::optional<NewFirmwareAnswer> identity =
            identityOf(identify, updated, tracedPorts(context, true), printer, json);
        if (json)
            printJson(printer, updated, fileSha256, identity);
        const PortNames portNames = context.installation.portNames();
        const int finished = finishCard(
            printer, updated, exitCodeOf(updated, {found[k].number, found[k].number}, false, portNames), portNames,
            &outcome);
        return identity ? noteIdentity(*identity, requireVerified, finished, &outcome) : finished;
    }, how);
}

// What the arguments of update ask for.
struct UpdateRequest
{
    bool all = false;
    bool requireVerified = false;
    bool identify = false;
    bool watch = false;
    // --expect: the cards that must succeed, 0 for any number.
    int expected = 0;
    // --count: the cards after which a watch ends, 0 for no end.
    size_t count = 0;
    wxString file;
    // --sha256: the file's pinned SHA-256 as given; empty for none.
    wxString sha256;
};

// A switch given twice is a script's mistake worth saying: the second says nothing new,
// or was meant to be something else.
bool takeSwitch(const wxString& argument, const char* name, bool& value, wxString& error)
{
    if (argument != name)
        return false;
    if (value)
        error = wxString::Format(_("update: %s is given more than once."), name);
    value = true;
    return true;
}

// false with a message when the arguments do not make one update.
bool parseUpdateArguments(const std::vector<wxString>& arguments, UpdateRequest& request, wxString& error)
{
    size_t files = 0;
    bool expectSeen = false;
    bool countSeen = false;
    bool sha256Seen = false;
    for (size_t at = 0; at < arguments.size() && error.empty(); ++at) {
        const wxString& argument = arguments[at];
        wxString value;
        if (takeSwitch(argument, "--all", request.all, error)
            || takeSwitch(argument, "--require-verified", request.requireVerified, error)
            || takeSwitch(argument, "--identify", request.identify, error)
            || takeSwitch(argument, "--watch", request.watch, error))
            continue;
        if (argument == "--count" || argument.StartsWith("--count=", &value)) {
            if (argument == "--count" && ++at < arguments.size())
                value = arguments[at];
            unsigned long number = 0;
            if (countSeen)
                error = _("update: --count is given more than once.");
            else if (!value.ToULong(&number) || number < 1)
                error = _("update: --count takes the number of cards, 1 or more.");
            countSeen = true;
            request.count = number;
            continue;
        }
        if (argument == "--expect" || argument.StartsWith("--expect=", &value)) {
            if (argument == "--expect" && ++at < arguments.size())
                value = arguments[at];
            long number = 0;
            if (expectSeen)
                error = _("update: --expect is given more than once.");
            else if (!value.ToLong(&number) || number < 1 || number > 16)
                error = _("update: --expect takes the number of cards, from 1 to 16.");
            expectSeen = true;
            request.expected = static_cast<int>(number);
        } else if (argument == "--sha256" || argument.StartsWith("--sha256=", &value)) {
            if (argument == "--sha256" && ++at < arguments.size())
                value = arguments[at];
            if (sha256Seen)
                error = wxString::Format(_("update: %s is given more than once."), "--sha256");
            else if (!isSha256Text(value))
                error = _("update: --sha256 takes the file's SHA-256, 64 hex digits.");
            sha256Seen = true;
            request.sha256 = value;
        } else if (argument.StartsWith("-") && argument != "-") {
            error = wxString::Format(_("update: unknown argument \"%s\"."), argument);
        } else if (files++ == 0) {
            request.file = argument;
        }
    }
    if (error.empty() && request.expected > 0 && !request.all)
        error = _("update: --expect counts the cards of update --all.");
    if (error.empty() && request.count > 0 && !request.watch)
        error = _("update: --count counts the cards of update --watch.");
    if (error.empty() && request.watch && request.all)
        error = _("update: --watch and --all are two ways of finding the cards: give one.");
    if (error.empty() && files != 1)
        error = _("update: give one firmware file.");
    return error.empty();
}

// The request of the arguments, with what a run of cards excludes: exitSuccess, or
// exitUsage with the problem.
int requestOf(const CliContext& context, const std::vector<wxString>& arguments, UpdateRequest& request,
              wxString& problem)
{
    if (!parseUpdateArguments(arguments, request, problem)) {
        problem << " " << helpHint();
        return exitUsage;
    }
    if (request.all && !context.options.ports.empty()) {
        problem = _("update --all looks for bootloaders on COM1 to COM16: give no --port.") + " " + helpHint();
        return exitUsage;
    }
    return exitSuccess;
}

// The firmware file, loaded and checked. A refused one prints the loader's lines (the
// window's log lines, which say why) unless quiet, and gives the problem in one line: the
// file that is not there, or the loader's reason.
FirmwareLoadResult loadFirmware(const wxString& path, bool quiet, std::ifstream& stream, std::vector<uint8_t>& image,
                                std::optional<FirmwareHeader>& header, wxString& problem)
{
    // A good file goes on quietly, as in the window, where the update's log replaces the
    // loader's; a refused one shows why.
    FirmwarePrinter loading(FirmwarePrinter::Mode::Silent);
    wxString failure;
    const FirmwareLoadResult loaded = loadFirmwareFile(path, stream, image, header, loading, &failure);
    if (loaded == FirmwareLoadResult::Loaded)
        return loaded;
    if (!quiet)
        for (const wxString& line : loading.lines())
            printText(line + "\n");
    problem = loaded == FirmwareLoadResult::NoFile ? notAFileMessage(path) : path + ": " + failure;
    return loaded;
}

// A file other than the one --sha256 pins is refused before any card is touched.
bool pinnedFileMatches(const UpdateRequest& request, const wxString& path, const std::string& fileSha256,
                       wxString& problem)
{
    return request.sha256.empty() || matchesPinnedSha256(path, fileSha256, request.sha256, problem);
}

} // namespace

int checkUpdateCards(const CliContext& context, std::vector<wxString>& files, wxString& problem)
{
    UpdateRequest request;
    if (const int asked = requestOf(context, context.options.arguments, request, problem); asked != exitSuccess)
        return asked;
    std::ifstream stream;
    std::vector<uint8_t> image;
    std::optional<FirmwareHeader> header;
    wxLogNull quiet;
    // Said once in one line by the run, for all its cards.
    files = {wxFileName(request.file).GetAbsolutePath()};
    const FirmwareLoadResult loaded = loadFirmware(files.front(), true, stream, image, header, problem);
    if (loaded != FirmwareLoadResult::Loaded || !pinnedFileMatches(request, files.front(), sha256Hex(image), problem))
        return exitFile;
    return exitSuccess;
}

int runUpdate(CliContext& context, const std::vector<wxString>& arguments)
{
    UpdateRequest request;
    wxString error;
    if (const int asked = requestOf(context, arguments, request, error); asked != exitSuccess) {
        reportError(error);
        return asked;
    }
    // The log names the file by its full path, as the window does.
    const wxString path = wxFileName(request.file).GetAbsolutePath();
    const bool json = context.options.json;

    PortRange ports;
    const PortChoice& chosen = context.options.port;
    if (chosen.number != 0) {
        ports = {chosen.number, chosen.number};
    } else if (!chosen.path.empty()) {
        uint8_t number = 0;
        if (!portNumberOfDevice(chosen.path, context.installation.portNames(), number)) {
            reportError(notAComPortDevice(chosen.path));
            return exitUsage;
        }
        ports = {number, number};
    }
    if (const int traced = startTrace(context, {path}); traced != exitSuccess)
        return traced;

    // The reports repeat what the log lines say.
    wxLogNull quiet;
    std::ifstream stream;
    std::vector<uint8_t> image;
    std::optional<FirmwareHeader> header;
    const FirmwareLoadResult loaded = loadFirmware(path, json, stream, image, header, error);
    if (loaded != FirmwareLoadResult::Loaded) {
        // The loader's lines have said why a file was refused.
        if (loaded == FirmwareLoadResult::NoFile)
            reportError(error);
        else if (context.outcome)
            context.outcome->problem = oneLine(error);
        return exitFile;
    }
    const std::string fileSha256 = sha256Hex(image);
    if (!pinnedFileMatches(request, path, fileSha256, error)) {
        reportError(error);
        if (context.outcome)
            context.outcome->problem = error;
        return exitFile;
    }

    if (request.watch)
        return runUpdateWatch(context, {path, fileSha256, &*header, request.requireVerified, request.count});
    // One port given: when it cannot be opened, why, instead of a scan that finds nothing.
    if (chosen.given()) {
        const PortStatus status = probeDevice(context.installation.portNames().devicePath(ports.first), DeviceUsers());
        if (status.state != PortState::usable) {
            reportError(wxString::Format("COM%d: %s", int(ports.first), visibleText(portExplanation(status))));
            return exitPort;
        }
    }
    if (request.all)
        return updateEveryBootloader(context, path, *header, fileSha256, request.requireVerified, request.identify,
                                     request.expected);
    noteFirmware(context.outcome, path, *header, fileSha256);
    FirmwarePrinter printer(printerMode(json));
    printer.setImage(header->imageSize(), header->pageSize());
    const PortFactory makePort = tracedPorts(context, !chosen.given());
    const UpdateOutcome outcome =
        updateFirmware(makePort, *header, printer, ports, {&interruption(), request.requireVerified});
    printer.finish();
    if (outcome == UpdateOutcome::Interrupted)
        reportInterruption(interruptedUpdateReport(printer));
    const std::optional<NewFirmwareAnswer> identity = identityOf(request.identify, outcome, makePort, printer, json);
    if (json)
        printJson(printer, outcome, fileSha256, identity);
    const int exitCode = exitCodeOf(outcome, ports, chosen.given(), context.installation.portNames());
    // A port that cannot be opened has been explained already.
    if (exitCode == exitPort)
        return exitCode;
    const int finished = finishCard(printer, outcome, exitCode, context.installation.portNames(), context.outcome);
    return identity ? noteIdentity(*identity, request.requireVerified, finished, context.outcome) : finished;
}
