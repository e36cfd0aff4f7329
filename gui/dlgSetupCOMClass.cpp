#include "gui/dlgSetupCOMClass.h"

#include "serial/platformport.h"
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
    m_portNumbers.clear();
    for (int port = 1; port <= 254; ++port) {
        if (!probe.portExists(static_cast<uint8_t>(port)))
            continue;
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
    growToContents();
    // The keyboard starts on the list: arrows choose, Enter confirms.
    m_choicePort->SetFocus();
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
