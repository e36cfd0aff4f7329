// varnocfg-cli update: programs a firmware file into the card through its bootloader, with
// the window's log lines on standard output.
#include "cli/cardoutput.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/exitcodes.h"
#include "cli/fileproblem.h"
#include "cli/firmwareprinter.h"
#include "cli/firmwarereport.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/json.h"
#include "cli/manycards.h"
#include "cli/output.h"
#include "cli/systemtexts.h"
#include "cli/tracefile.h"
#include "cli/unansweredports.h"
#include "firmware/firmwareloader.h"
#include "firmware/hexbytes.h"
#include "firmware/updatesequence.h"
#include "serial/devicefiles.h"
#include "serial/platformport.h"
#include "serial/portexplanation.h"
#include "serial/portnames.h"
#include "serial/portstatus.h"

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
    switch (outcome) {
    case UpdateOutcome::Updated:
        return exitSuccess;
    case UpdateOutcome::NoBootloader:
        if (onePort && !PlatformPort(nullptr, names).portExists(ports.first)) {
            reportError(wxString::Format(_("COM%d cannot be opened; \"varnocfg-cli ports\" tells why."),
                                         int(ports.first)));
            return exitPort;
        }
        return exitCommunication;
    case UpdateOutcome::ProgrammingFailed:
    case UpdateOutcome::Interrupted:
        return exitCommunication;
    case UpdateOutcome::IncompatibleDevice:
    case UpdateOutcome::CrcCheckFailed:
        break;
    }
    return exitVerification;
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
           : currentCardOutput() && !currentCardOutput()->alone() ? FirmwarePrinter::Mode::CardLines
           : outputIsTerminal() ? FirmwarePrinter::Mode::Terminal
                                   : FirmwarePrinter::Mode::Lines;
}

void printJson(const FirmwarePrinter& printer, UpdateOutcome outcome)
{
    const UpdateFacts facts = printer.facts().value_or(UpdateFacts());
    Json json;
    json["outcome"] = outcomeName(outcome);
    addLogJson(json, printer);
    json["port"] = printer.bootloaderPort();
    json["verified"] = outcome == UpdateOutcome::Updated && facts.verified;
    json["eraseConfirmed"] = facts.eraseConfirmed ? Json(*facts.eraseConfirmed) : Json();
    json["bootVersion"] = textOrNull(facts.bootVersion);
    json["signature"] = textOrNull(facts.signature);
    printText(jsonText(json));
}

// The card's record names the file and its application CRC.
void noteFirmware(const wxString& path, const FirmwareHeader& header)
{
    if (CardOutput* card = currentCardOutput())
    {
        wxString crc = hexBytes(header.applicationCRC(), 3);
        crc.Replace(" ", "");
        card->setFirmware(path, crc);
    }
}

// How one card's update ended, told to the user and to the card's entry of a run over
// several cards; the exit code. A success the card did not confirm is a success unless
// the line asked for confirmed ones only.
int finishCard(const FirmwarePrinter& printer, UpdateOutcome outcome, int exitCode, bool requireVerified,
               const PortNames& names)
{
    const UpdateFacts facts = printer.facts().value_or(UpdateFacts());
    const bool verified = outcome == UpdateOutcome::Updated && facts.verified;
    CardOutput* card = currentCardOutput();
    if (card) {
        card->setVerified(verified);
        card->setBootloader(facts.bootVersion, facts.signature);
        const wxString found = printer.bootloaderPort();
        long number = 0;
        // A scan found the port: until then the card had none to be named by.
        if (card->port().empty() && found.Mid(3).ToLong(&number))
            card->setPort(found, names.devicePath(static_cast<uint8_t>(number)));
    }
    wxString problem;
    if (outcome == UpdateOutcome::Updated) {
        if (verified || !requireVerified)
            return exitCode;
        problem = _("The card did not check the written image; --require-verified accepts only an update it "
                    "confirmed.");
        exitCode = exitVerification;
    } else if (outcome == UpdateOutcome::NoBootloader) {
        problem = _("No supported boot found!");
    } else {
        problem = facts.problem;
    }
    // An interrupted run has said what was done already, in words that stay its problem.
    if (outcome == UpdateOutcome::Interrupted)
        return exitCode;
    reportError(problem);
    if (card)
        card->setProblem(problem);
    return exitCode;
}

// update --all: one scan of COM1 to COM16, then every card that answered at once.
// `expected`: the cards that must succeed (--expect), 0 for any number.
int updateEveryBootloader(const CliContext& context, const wxString& path, const FirmwareHeader& header,
                          bool requireVerified, int expected)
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
        names.emplace_back(wxString::Format("COM%d", int(card.number)),
                           context.installation.portNames().devicePath(card.number));
    const int exitCode = runCards(names, context, [&found, &path, &header, &context, json, requireVerified](size_t k) {
        noteFirmware(path, header);
        // The reports repeat what the card's lines say, as on one card.
        wxLogNull quiet;
        FirmwarePrinter printer(printerMode(json));
        printer.setImage(header.imageSize(), header.pageSize());
        const UpdateOutcome outcome = updateFoundBootloader(found[k], header, printer, &interruption());
        printer.finish();
        if (json)
            printJson(printer, outcome);
        const PortNames portNames = context.installation.portNames();
        return finishCard(printer, outcome, exitCodeOf(outcome, {found[k].number, found[k].number}, false, portNames),
                          requireVerified, portNames);
    }, how);
    return found.empty() ? std::max<int>(exitCode, exitCommunication) : exitCode;
}

// --expect N or --expect=N, taken out of the arguments; false with a message when its
// value is no number of cards a scan can find.
bool takeExpected(std::vector<wxString>& arguments, int& expected, wxString& error)
{
    for (size_t at = 0; at < arguments.size(); ++at) {
        wxString value;
        size_t used = 1;
        if (arguments[at] == "--expect") {
            if (at + 1 < arguments.size())
                value = arguments[at + 1];
            used = 2;
        } else if (!arguments[at].StartsWith("--expect=", &value)) {
            continue;
        }
        long number = 0;
        if (!value.ToLong(&number) || number < 1 || number > 16) {
            error = _("update: --expect takes the number of cards, from 1 to 16.");
            return false;
        }
        expected = static_cast<int>(number);
        arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(at),
                        arguments.begin() + static_cast<std::ptrdiff_t>(std::min(at + used, arguments.size())));
        return true;
    }
    return true;
}

} // namespace

int runUpdate(CliContext& context, const std::vector<wxString>& arguments)
{
    std::vector<wxString> files = arguments;
    const auto option = [&files](const char* name) {
        const auto place = std::find(files.begin(), files.end(), wxString(name));
        if (place == files.end())
            return false;
        files.erase(place);
        return true;
    };
    const bool all = option("--all");
    const bool requireVerified = option("--require-verified");
    int expected = 0;
    wxString expectError;
    if (!takeExpected(files, expected, expectError)) {
        reportError(expectError + " " + helpHint());
        return exitUsage;
    }
    if (expected > 0 && !all) {
        reportError(_("update: --expect counts the cards of update --all.") + " " + helpHint());
        return exitUsage;
    }
    if (files.size() != 1 || files[0].StartsWith("-")) {
        reportError(_("update: give one firmware file.") + " " + helpHint());
        return exitUsage;
    }
    if (all && !context.options.ports.empty()) {
        reportError(_("update --all looks for bootloaders on COM1 to COM16: give no --port.") + " " + helpHint());
        return exitUsage;
    }
    // The log names the file by its full path, as the window does.
    const wxString path = wxFileName(files[0]).GetAbsolutePath();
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
    // A good file goes on quietly, as in the window, where the update's log replaces the
    // loader's; a refused one shows why.
    FirmwarePrinter loading(FirmwarePrinter::Mode::Silent);
    const FirmwareLoadResult loaded = loadFirmwareFile(path, stream, image, header, loading);
    if (loaded != FirmwareLoadResult::Loaded) {
        if (json) {
            Json refused;
            refused["outcome"] = "file-refused";
            addLogJson(refused, loading);
            printText(jsonText(refused));
        } else {
            for (const wxString& line : loading.lines())
                printText(line + "\n");
        }
        if (loaded == FirmwareLoadResult::NoFile)
            reportError(notAFileMessage(path));
        else if (CardOutput* card = currentCardOutput(); card && !loading.lines().empty())
            card->setProblem(loading.lines().back());
        return exitFile;
    }

    // One port given: when it cannot be opened, why, instead of a scan that finds nothing.
    if (chosen.given()) {
        const PortStatus status = probeDevice(context.installation.portNames().devicePath(ports.first), DeviceUsers());
        if (status.state != PortState::usable) {
            reportError(wxString::Format("COM%d: %s", int(ports.first), portExplanation(status)));
            return exitPort;
        }
    }
    if (all)
        return updateEveryBootloader(context, path, *header, requireVerified, expected);

    noteFirmware(path, *header);
    FirmwarePrinter printer(printerMode(json));
    printer.setImage(header->imageSize(), header->pageSize());
    const UpdateOutcome outcome =
        updateFirmware(tracedPorts(context, !chosen.given()), *header, printer, ports, &interruption());
    printer.finish();
    if (outcome == UpdateOutcome::Interrupted) {
        const wxString found = printer.bootloaderPort();
        reportInterruption(found.empty()
                               ? _("no bootloader had been found; no card was changed.")
                               : wxString::Format(_("the bootloader on %s was told that the update failed; "
                                                    "update the card again before it is used."),
                                                  found));
    }
    if (json)
        printJson(printer, outcome);
    const int exitCode = exitCodeOf(outcome, ports, chosen.given(), context.installation.portNames());
    // A port that cannot be opened has been explained already.
    if (exitCode == exitPort)
        return exitCode;
    return finishCard(printer, outcome, exitCode, requireVerified, context.installation.portNames());
}
