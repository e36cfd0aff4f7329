/*
 * Explains, port by port, why a scan found no bootloader. What the scan recorded decides first:
 * whether the port opened, which text came back and how many bytes arrived. Only a port that did
 * not open is probed afresh, and the notes keep the order of the list passed in.
 */
#include "cli/commands/unansweredports.h"

#include "cli/printing/terminaltext.h"
#include "serial/portexplanation.h"
#include "serial/portstatus.h"

#include <wx/intl.h>

std::vector<PortNote> unansweredPorts(const std::vector<PortWithoutBootloader>& ports, const PortNames& names)
{
    std::vector<PortNote> notes;
    // One look at every process's open devices for all the ports.
    const DeviceUsers users;
    for (const PortWithoutBootloader& scanned : ports) {
        PortNote note;
        note.number = scanned.number;
        note.port = wxString::Format("COM%d", int(scanned.number));
        note.device = names.devicePath(scanned.number);
        // The tests build on each other: no id and no bytes is silence, no id but some bytes is a
        // foreign device, and any id is quoted as the port's answer.
        if (scanned.opened && scanned.id.empty() && scanned.received == 0) {
            note.reason = _("no card answered");
        } else if (scanned.opened && scanned.id.empty()) {
            // The count picks singular or plural and also fills the %u, which needs an unsigned
            // int.
            const auto count = static_cast<unsigned>(scanned.received);
            note.reason = wxString::Format(wxPLURAL("something answered that is not a card (%u byte)",
                                                    "something answered that is not a card (%u bytes)", count),
                                           count);
        } else if (scanned.opened) {
            note.reason = wxString::Format(_("no bootloader answered; the port answered \"%s\""),
                                           visibleBytes(scanned.id));
        } else {
            const PortStatus status = probeDevice(note.device, users);
            // Leaves before push_back, so the note begun above is dropped.
            if (status.state == PortState::missing || status.state == PortState::noHardware)
                continue;
            // Free again by now: it was held while the scan asked.
            note.reason = status.state == PortState::usable ? wxString(_("could not be opened during the scan"))
                                                            : visibleText(portExplanation(status));
        }
        notes.push_back(note);
    }
    return notes;
}
