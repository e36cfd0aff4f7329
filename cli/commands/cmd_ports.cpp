// varnocfg-cli ports: which COM numbers lead to a device, and why a port cannot be used.
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/help.h"
#include "json/json.h"
#include "cli/printing/output.h"
#include "cli/printing/terminaltext.h"
#include "cli/tracefile.h"
#include "serial/devicefiles.h"
#include "serial/portexplanation.h"
#include "serial/portnames.h"
#include "serial/portstatus.h"

#include <wx/intl.h>

#include <algorithm>
#include <array>

namespace {

// Finds out which COM ports exist and whether each can be used, then prints the result as a table
// or as JSON. runPorts checks the arguments, starts the trace and fills one list of entries,
// either with the single port the user chose or with a scan of the port numbers. Both printers
// take that list with the count of ports the scan left out, so they report the same findings. Only
// a chosen port can make the exit code tell of an unusable port; a scan succeeds whatever it
// finds.
struct Listed
{
    uint8_t number; // 0 for a port given by path
    wxString name;
    PortStatus status;
};

const char* stateName(PortState state)
{
    switch (state) {
    case PortState::usable: return "usable";
    case PortState::missing: return "missing";
    case PortState::noHardware: return "no-hardware";
    case PortState::busy: return "busy";
    case PortState::permissionDenied: return "permission-denied";
    case PortState::notATerminal: return "not-a-serial-port";
    case PortState::ownTerminal: return "own-terminal";
    // Shares the return below the switch, so a value outside the enumeration also comes out as
    // "failed".
    case PortState::failed: break;
    }
    return "failed";
}

// For example, device "ports/com5" with link target "/dev/ttyUSB0" and description "USB Serial"
// gives "ports/com5 -> /dev/ttyUSB0 (USB Serial)"; an empty part is left out with its punctuation.
wxString deviceColumn(const PortStatus& status)
{
    const wxString device =
        status.linkTarget.empty() ? status.device : status.device + " -> " + status.linkTarget;
    return status.description.empty() ? device : device + " (" + status.description + ")";
}

void printJson(const std::vector<Listed>& listed, int hidden)
{
    Json ports = Json::array();
    for (const Listed& entry : listed) {
        Json processes = Json::array();
        for (const DeviceUser& user : entry.status.users)
            processes.push_back({{"pid", user.pid}, {"program", user.program}});
        Json port;
        // A port given by path has no COM number and gets null here, not 0.
        port["port"] = entry.number != 0 ? Json(entry.number) : Json();
        port["name"] = entry.name;
        port["device"] = entry.status.device;
        port["linkTarget"] = entry.status.linkTarget;
        port["description"] = entry.status.description;
        port["usable"] = entry.status.state == PortState::usable;
        port["state"] = stateName(entry.status.state);
        port["reason"] = portExplanation(entry.status);
        port["processes"] = std::move(processes);
        Json stable = Json::array();
        for (const wxString& name : stableNames(entry.status.device))
            stable.push_back(name);
        port["stableNames"] = std::move(stable);
        // The one key that is not in every entry: a reader of the JSON must expect it to be absent
        // in other states.
        if (entry.status.state == PortState::permissionDenied)
            port["group"] = entry.status.group;
        ports.push_back(std::move(port));
    }
    printText(jsonText({{"ports", std::move(ports)}, {"hidden", hidden}}));
}

void printTable(const std::vector<Listed>& listed, int hidden)
{
    std::vector<std::array<wxString, 3>> rows;
    // The heading is row 0, so the row of listed[i] is rows[i + 1]. With nothing listed there are
    // no rows, and the loops below print nothing.
    if (!listed.empty())
        rows.push_back({_("Port"), _("Device"), _("State")});
    for (const Listed& entry : listed)
        // A holder's process name is any text its program chose.
        rows.push_back({entry.name, deviceColumn(entry.status), visibleText(portExplanation(entry.status))});
    // The widths cover the heading too, whose translation may be longer than any entry. With
    // "Port", "COM3" and "COM12" nameWidth is 5: "COM3" is padded by one space, and the stable
    // names below it are indented by 7.
    size_t nameWidth = 0;
    size_t deviceWidth = 0;
    for (const auto& row : rows) {
        nameWidth = std::max(nameWidth, row[0].length());
        deviceWidth = std::max(deviceWidth, row[1].length());
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        auto& row = rows[r];
        printText(row[0].Pad(nameWidth - row[0].length()) + "  "
                  + row[1].Pad(deviceWidth - row[1].length()) + "  " + row[2] + "\n");
        // The names that stay with the socket or the adapter, to link ports/comN to, so
        // that a COM number follows the socket and not the order of plugging.
        if (r == 0)
            continue;
        for (const wxString& name : stableNames(listed[r - 1].status.device))
            printText(wxString(' ', nameWidth + 2) + "= " + name + "\n");
    }
    if (listed.empty())
        printText(_("No serial ports found.") + "\n");
    // Also printed after "No serial ports found.", when the scan hid everything it met. The first
    // hidden picks the plural form, the second fills in the number.
    if (hidden > 0)
        printText(wxString::Format(wxPLURAL("%d more port maps to a device node with no hardware "
                                            "behind it; --all lists it.",
                                            "%d more ports map to device nodes with no hardware "
                                            "behind them; --all lists them.",
                                            hidden),
                                   hidden)
                  + "\n");
}

} // namespace

int runPorts(CliContext& context, const std::vector<wxString>& arguments)
{
    bool all = false;
    for (const wxString& argument : arguments) {
        if (argument != "--all") {
            reportError(wxString::Format(_("ports: unknown argument \"%s\"."), argument) + " "
                        + helpHint());
            return exitUsage;
        }
        all = true;
    }
    if (const int traced = startTrace(context, {}); traced != exitSuccess)
        return traced;

    // Built once and handed to every probe of the scan.
    const DeviceUsers users;
    const PortNames names = context.installation.portNames();
    std::vector<Listed> listed;
    int hidden = 0;
    const PortChoice& chosen = context.options.port;
    if (chosen.given()) {
        // A chosen port is listed even when it is missing or has no hardware, so that its reason
        // is shown; --all changes nothing here.
        listed.push_back({chosen.number, chosen.name(), probeDevice(chosen.device(names), users)});
    } else {
        for (int n = 1; n <= 254; ++n) {
            const uint8_t number = static_cast<uint8_t>(n);
            const wxString device = names.devicePath(number);
            // Numbers without a device entry are skipped and not counted as hidden.
            if (!deviceEntryExists(device))
                continue;
            PortStatus status = probeDevice(device, users);
            // Needs the probe's status, so it comes after probeDevice. With --all nothing is
            // hidden and the count stays 0.
            if (!all && isIdleDefaultNode(status, names)) {
                ++hidden;
                continue;
            }
            listed.push_back({number, wxString::Format("COM%d", n), status});
        }
    }

    if (context.options.json)
        printJson(listed, hidden);
    else
        printTable(listed, hidden);

    // front() is valid because the chosen branch has added exactly one entry. The report is
    // printed before this, so a failing exit code still comes with the explanation.
    if (chosen.given() && listed.front().status.state != PortState::usable)
        return exitPort;
    return exitSuccess;
}
