#include "gui/dlgSetupCOMClass.h"

#include "serial/devicefiles.h"
#include "serial/platformport.h"
#include "serial/portexplanation.h"
#include "serial/portstatus.h"

#include <wx/intl.h>

#include <utility>

dlgSetupCOMClass::dlgSetupCOMClass(wxWindow* parent, uint8_t currentPort, PortNames portNames)
    : dlgSetupCOMGUI(parent, wxID_ANY, _("Setup communication port"), wxDefaultPosition,
                     // 96-dpi pixels: the dialog grows with the display's scaling, as its
                     // texts do.
                     wxWindow::FromDIP(wxSize(290, 125), parent), wxDEFAULT_DIALOG_STYLE),
      m_currentPort(currentPort),
      m_portNames(std::move(portNames))
{
}

void dlgSetupCOMClass::OnDialogClose(wxCloseEvent&)
{
    EndModal(0);
}

void dlgSetupCOMClass::OnDialogInit(wxInitDialogEvent&)
{
    // A probe only: never opened, so it starts no watcher and posts nothing.
    PlatformPort probe(this, m_portNames);
    // One look at every process's open devices for all the ports.
    const DeviceUsers users;
    wxString unopenable;
    m_portNumbers.clear();
    for (int port = 1; port <= 254; ++port) {
        if (!probe.portExists(static_cast<uint8_t>(port))) {
            unopenable << whyNotListed(static_cast<uint8_t>(port), users);
            continue;
        }
        // The device is shown beside the COM name, the number alone does not tell a
        // technician which adapter it is: its path on Linux, the Device Manager's name on
        // Windows.
        const wxString entry = wxString::Format(_("Serial port COM%d"), port) + wxT("  (") +
                               deviceLabel(m_portNames.devicePath(static_cast<uint8_t>(port))) + wxT(")");
        const int index = m_choicePort->Append(entry);
        if (port == m_currentPort)
            m_choicePort->SetSelection(index);
        m_portNumbers.push_back(port);
    }
    // A port the technician expects, missing from the list, is otherwise a riddle: held by
    // his terminal program, or refused to his user.
    if (!unopenable.empty()) {
        m_lblUnopenable->SetLabelText(_("These ports cannot be opened now:") + unopenable);
        m_lblUnopenable->Wrap(FromDIP(400));
        m_lblUnopenable->Show();
    }
    growToContents();
    // The keyboard starts on the list: arrows choose, Enter confirms.
    m_choicePort->SetFocus();
}

wxString dlgSetupCOMClass::whyNotListed(uint8_t port, const DeviceUsers& users) const
{
    const wxString device = m_portNames.devicePath(port);
    if (!deviceEntryExists(device))
        return wxEmptyString;
    const PortStatus status = probeDevice(device, users);
    if (status.state == PortState::usable || isIdleDefaultNode(status, m_portNames))
        return wxEmptyString;
    return wxString::Format(wxT("\nCOM%d (%s): "), int(port), deviceLabel(device)) + portExplanation(status);
}

void dlgSetupCOMClass::OnCancelClick(wxCommandEvent&)
{
    EndModal(0);
}

int dlgSetupCOMClass::chosenPort() const
{
    // Nothing selected ends like Cancel instead of reading outside the list.
    const int index = m_choicePort->GetSelection();
    const bool chosen = index >= 0 && static_cast<size_t>(index) < m_portNumbers.size();
    return chosen ? m_portNumbers[static_cast<size_t>(index)] : 0;
}

void dlgSetupCOMClass::OnOKClick(wxCommandEvent&)
{
    EndModal(chosenPort());
}
