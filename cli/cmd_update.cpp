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
#include "cli/portexplanation.h"
#include "cli/tracefile.h"
#include "firmware/firmwareloader.h"
#include "firmware/updatesequence.h"
#include "serial/devicefiles.h"
#include "serial/platformport.h"
#include "serial/portnames.h"
#include "serial/portstatus.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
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
           : currentCardOutput() ? FirmwarePrinter::Mode::CardLines
           : outputIsTerminal() ? FirmwarePrinter::Mode::Terminal
                                   : FirmwarePrinter::Mode::Lines;
}

void printJson(const FirmwarePrinter& printer, UpdateOutcome outcome)
{
    Json json;
    json["outcome"] = outcomeName(outcome);
    addLogJson(json, printer);
    json["port"] = printer.bootloaderPort();
    printText(jsonText(json));
}

// update --all: one scan of COM1 to COM16, then every card that answered at once.
int updateEveryBootloader(const CliContext& context, const FirmwareHeader& header)
{
    const bool json = context.options.json;
    if (!json)
        printText(_("Scanning COM ports...") + "\n");
    // The factory holds the ports' traces: it outlives the ports found.
    const PortFactory makePort = tracedPorts(context, true);
    std::vector<FoundBootloader> found = findBootloaders(makePort);
    if (found.empty()) {
        printText(json ? jsonText({{"cards", Json::array()}}) : _("No supported boot found!") + "\n");
        return exitCommunication;
    }
    std::vector<wxString> names;
    for (const FoundBootloader& card : found)
        names.push_back(wxString::Format("COM%d", int(card.number)));
    return runCards(names, json, [&found, &header, &context, json](size_t k) {
        FirmwarePrinter printer(printerMode(json));
        printer.setImage(header.imageSize(), header.pageSize());
        const UpdateOutcome outcome = updateFoundBootloader(found[k], header, printer, &interruption());
        printer.finish();
        if (json)
            printJson(printer, outcome);
        return exitCodeOf(outcome, {found[k].number, found[k].number}, false, context.installation.portNames());
    });
}

} // namespace

int runUpdate(CliContext& context, const std::vector<wxString>& arguments)
{
    std::vector<wxString> files = arguments;
    const auto allOption = std::find(files.begin(), files.end(), wxString("--all"));
    const bool all = allOption != files.end();
    if (all)
        files.erase(allOption);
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
            reportError(wxString::Format(_("update: %s is not the device of a COM port; give the port's "
                                           "number, or link the device as <program folder>/ports/comN."),
                                         chosen.path));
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
        return updateEveryBootloader(context, *header);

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
    return exitCodeOf(outcome, ports, chosen.given(), context.installation.portNames());
}
