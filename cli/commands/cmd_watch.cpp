/*
 * Runs the watching update from the command line: the port choice becomes a list of COM numbers,
 * that list and the caller's request fill a WatchSetup, and watchPorts carries out the session
 * while a WatchScreen shows it. The list has to be settled first, because the trace labels, the
 * names given to the screen and the opening sentence are all built from it. An interruption
 * reaches the session through the stop pointer and the exit code callback in the setup. Afterwards
 * the screen is handed the summary, and a failed record can raise the exit code.
 */
#include "cli/commands/watchcommand.h"

#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/help.h"
#include "cli/interrupt.h"
#include "cli/printing/console.h"
#include "cli/printing/manycards.h"
#include "cli/printing/output.h"
#include "cli/printing/watchscreen.h"
#include "serial/platformport.h"
#include "station/records/stationrecord.h"

#include <wx/intl.h>

#include <map>

namespace {

// The watched COM numbers: those of --port, or COM1 to COM16. False for a device path, which
// names no port number that a card could come and go on.
bool watchedPorts(const CliContext& context, std::vector<uint8_t>& numbers, wxString& problem)
{
    if (context.options.ports.empty()) {
        numbers = WatchSetup::defaultPorts();
        return true;
    }
    for (const PortChoice& port : context.options.ports) {
        // One choice without a number refuses the whole run, even after good ones. The list may
        // then be partly filled, and the caller returns without using it.
        if (port.number == 0) {
            problem = wxString::Format(_("update --watch watches COM numbers; \"%s\" is none: give --port N."),
                                       port.path);
            return false;
        }
        numbers.push_back(port.number);
    }
    return true;
}

// Port objects with the --trace log attached, each port's lines named by it. A port is
// opened every second or so while watched: the labels are made once, one per port.
PortFactory tracedWatchPorts(const CliContext& context, const std::vector<uint8_t>& numbers)
{
    // The returned factory shares ownership of this map, so the labels outlive this function and
    // the raw pointers given to the ports stay valid as long as the factory does. Without a wire
    // log the map stays empty and the ports get no trace.
    auto labels = std::make_shared<std::map<uint8_t, std::unique_ptr<PortWireLog>>>();
    if (context.wireLog)
        for (const uint8_t number : numbers)
            (*labels)[number] = std::make_unique<PortWireLog>(*context.wireLog, wxString::Format("COM%d", int(number)));
    return [labels, names = context.installation.portNames()](uint8_t number) {
        auto port = std::make_unique<PlatformPort>(nullptr, names);
        const auto label = labels->find(number);
        if (label != labels->end())
            port->setTrace(label->second.get());
        return port;
    };
}

// "COM1-COM16", "COM3, COM5-COM7": the watched ports in their order, runs joined.
wxString portRanges(const std::vector<uint8_t>& numbers)
{
    wxString text;
    // The run goes from `at` to `end`. For 3, 5, 6, 7 the first pass writes COM3 and moves on to
    // index 1; the second stretches `end` to index 3 and writes COM5-COM7. Only a number exactly
    // one higher joins a run, so 7, 6 stays two entries.
    for (size_t at = 0; at < numbers.size();) {
        size_t end = at;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1)
            ++end;
        text << (text.empty() ? "" : ", ") << wxString::Format("COM%d", int(numbers[at]));
        if (end > at)
            text << wxString::Format("-COM%d", int(numbers[end]));
        at = end + 1;
    }
    return text;
}

} // namespace

int runUpdateWatch(const CliContext& context, const WatchRequest& request)
{
    WatchSetup setup;
    wxString problem;
    // watchedPorts appends the chosen ports, so anything the setup starts out with must be gone
    // first.
    setup.ports.clear();
    if (!watchedPorts(context, setup.ports, problem))
        return refuseRun(context.options.json, exitUsage, problem + " " + helpHint());
    setup.names = context.installation.portNames();
    setup.makePort = tracedWatchPorts(context, setup.ports);
    setup.firmware = request.firmware;
    setup.file = request.file;
    setup.fileSha256 = request.fileSha256;
    setup.requireVerified = request.requireVerified;
    setup.count = request.count;
    setup.run.stop = &interruption();
    // A function rather than a value, so that the code is worked out when the session asks, not
    // now, before an interruption has come.
    setup.run.stoppedExitCode = [] { return interruptedExitCode(); };
    setup.run.record = context.record;

    const bool json = context.options.json;
    std::vector<wxString> names;
    for (const uint8_t number : setup.ports)
        names.push_back(wxString::Format("COM%d", int(number)));
    if (!json) {
        const wxString watching =
            request.count > 0
                ? wxString::Format(_("Watching %s for cards to update with %s; the session ends at --count %zu "
                                     "or with Ctrl-C."),
                                   portRanges(setup.ports), request.file, request.count)
                : wxString::Format(_("Watching %s for cards to update with %s; Ctrl-C ends the session."),
                                   portRanges(setup.ports), request.file);
        printText(watching + "\n");
    }
    WatchScreen screen(json                 ? WatchScreen::Mode::JsonLines
                       : outputIsTerminal() ? WatchScreen::Mode::Table
                                            : WatchScreen::Mode::Lines,
                       names);
    const WatchSummary summary = watchPorts(setup, screen);
    screen.finish(summary);
    // A failed record lifts the code to at least exitFile, even when every card passed; a higher
    // code from the cards stays as it is.
    return context.record && context.record->failed() ? std::max<int>(summary.exitCode, exitFile) : summary.exitCode;
}
