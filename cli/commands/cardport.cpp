/*
 * Chooses the serial port for talking to the card's application and opens it. A port given on the
 * command line wins; otherwise the number comes from the settings file. openCardPort() notes the
 * choice in the card's outcome, if there is one, before it tries to open.
 */
#include "cli/commands/cardport.h"

#include "card/workshopdata.h"
#include "card/workshoptexts.h"
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/printing/output.h"
#include "settings/settingsfile.h"
#include "station/cardoutcome.h"

#include <wx/fileconf.h>
#include <wx/intl.h>

#include <memory>

namespace {

constexpr uint32_t kApplicationBaudRate = 2400;

// The window's port. The setting is an int; like the window, keep its low 8 bits.
PortChoice configuredPort(const Installation& installation)
{
    std::unique_ptr<wxFileConfig> settings(openSettingsFile(installation.settingsPath));
    settings->SetPath("Communication");
    PortChoice port;
    // Without the setting the port is 1. The cast keeps the remainder by 256: 300 becomes 44, and
    // 0 stays 0.
    port.number = static_cast<uint8_t>(settings->ReadLong("COMPort", 1));
    return port;
}

} // namespace

PortChoice cardPortChoice(const CliContext& context)
{
    return context.options.port.given() ? context.options.port : configuredPort(context.installation);
}

int openCardPort(const CliContext& context, PlatformPort& port)
{
    const PortChoice chosen = cardPortChoice(context);
    // Filled in before the open, so a card whose port fails is still recorded with its port.
    if (context.outcome) {
        context.outcome->port = chosen.name();
        context.outcome->device = chosen.device(context.installation.portNames());
    }
    // Attached first, so the log is in place when the port opens.
    port.setTrace(context.trace);
    const bool open = chosen.path.empty()
                          ? port.openPort(chosen.number, kApplicationBaudRate, 8, 0, 0, 0)
                          : port.openDevice(chosen.path, kApplicationBaudRate, 8, 0, 0, 0);
    if (open)
        return exitSuccess;
    // Named as the window names it, also when the settings file holds 0.
    const wxString name = chosen.path.empty() ? wxString::Format("COM%d", int(chosen.number)) : chosen.path;
    reportError(portNotAvailableMessage() + "\n"
                + wxString::Format(_("%s cannot be opened; \"varnocfg-cli ports\" tells why."), name));
    return exitPort;
}
