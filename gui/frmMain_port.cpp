// Which port the card is reached on, and when the main window's port is open: on the
// "Workshop data" page it is, on the "Firmware update" page it is not (the update scans the
// ports itself).
#include "gui/frmMain.h"

#include "gui/dlgSetupCOMClass.h"
#include "serial/platformport.h"
#include "serial/portexplanation.h"
#include "serial/portstatus.h"
#include "serial/unsolicited.h"
#include "settings/settingsfile.h"

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <memory>

namespace {

constexpr uint32_t kCardBaudRate = 2400;

wxString comName(uint8_t port)
{
    return wxString::Format(wxT("COM%d"), port);
}

// The line under the port error: why the device cannot be opened, as "varnocfg-cli ports"
// says it. Nothing for port 0, which has no device, and nothing when the device opens now
// (it refused the line settings, or was free again a moment later).
wxString openFailureReason(const PortNames& names, uint8_t port)
{
    const wxString device = names.devicePath(port);
    if (device.empty())
        return wxEmptyString;
    const PortStatus status = probeDevice(device, DeviceUsers());
    if (status.state == PortState::usable)
        return wxEmptyString;
    return wxT("\n") + deviceLabel(device) + wxT(": ") + portExplanation(status);
}

}  // namespace

wxBEGIN_EVENT_TABLE(frmMain, frmMainClass)
    EVT_COMM_RECEIVE(frmMain::OnCommReceive)
wxEND_EVENT_TABLE()

void frmMain::initCommPort()
{
    {
        std::unique_ptr<wxFileConfig> settings(openSettingsFile(m_settingsPath));
        settings->SetPath(wxT("Communication"));
        // The setting is an int; the port number keeps its low 8 bits, so 257 is COM1.
        m_portNumber = static_cast<uint8_t>(settings->ReadLong(wxT("COMPort"), 1));
    }
    m_port = std::make_unique<PlatformPort>(this, m_portNames);
    openCommPort(m_portNumber, kCardBaudRate, 8, 0, 0, 0);
}

void frmMain::openCommPort(uint8_t port, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                           uint8_t stopBits, uint8_t flowControl)
{
    m_statusBar->SetStatusText(comName(port), 1);
    if (m_port->openPort(port, baudRate, dataBits, parity, stopBits, flowControl)) {
        wxLogMessage(wxT("Porta COM1 aperta!"));
        m_statusBar->SetStatusText(_("Serial port open"), 0);
        m_port->notifyOnReceive = 1;
        m_btnRead->Enable(true);
        return;
    }
    wxLogMessage(wxT("Errore apertura COM1!"));
    m_btnRead->Enable(false);
    wxMessageBox(wxString::Format(_("Can't open serial port COM%d, select a different port or close the\n"
                                    "application, free the specified port then reopen the application."),
                                  m_portNumber) +
                     openFailureReason(m_portNames, port),
                 _("Communication error"), wxOK | wxICON_ERROR);
    m_statusBar->SetStatusText(_("Error opening serial port!"), 0);
}

bool frmMain::reopenLostPort()
{
    // An adapter pulled out and plugged back in comes back as a new device: the one the
    // port still holds stays dead, and every exchange would fail as if the card were off.
    if (!m_port || !m_port->isOpen() || !m_port->hungUp())
        return true;
    m_port->closePort();
    openCommPort(m_portNumber, kCardBaudRate, 8, 0, 0, 0);
    return m_port->isOpen();
}

void frmMain::OnPageChanged(wxNotebookEvent& event)
{
    event.Skip();
    wxWindow* page = m_notebook->GetPage(static_cast<size_t>(event.GetSelection()));
    if (page && page->GetId() == ID_PANEL_WORKSHOP) {
        savedStatusText = m_statusBar->GetStatusText(0);
        m_menubar->Enable(ID_MENU_COMMPORT, true);
        openCommPort(m_portNumber, kCardBaudRate, 8, 0, 0, 0);
        return;
    }
    m_port->closePort();
    m_menubar->Enable(ID_MENU_COMMPORT, false);
    m_statusBar->SetStatusText(wxEmptyString, 1);
    m_statusBar->SetStatusText(savedStatusText, 0);
}

void frmMain::OnCommPortMenu(wxCommandEvent&)
{
    // Closed first, so the dialog can list the configured port itself.
    m_port->closePort();
    m_templateFieldsEmptied = true;
    for (int id = ID_EDIT_NAME; id <= ID_EDIT_ADDRESS5; ++id) {
        if (auto* field = dynamic_cast<wxTextCtrl*>(FindWindow(id))) {
            field->Clear();
            field->Enable(false);
        }
    }
    m_btnWrite->Enable(false);
    // Saved now, the emptied lines would replace the stored template with nothing.
    m_btnSave->Enable(false);

    wxBusyCursor busy;
    int chosen = 0;
    {
        dlgSetupCOMClass dialog(this, m_portNumber, m_portNames);
        chosen = dialog.ShowModal();
    }
    if (chosen > 0) {
        m_portNumber = static_cast<uint8_t>(chosen);
        bool kept = settingsFileWritable(m_settingsPath);
        if (kept) {
            std::unique_ptr<wxFileConfig> settings(openSettingsFile(m_settingsPath));
            settings->SetPath(wxT("Communication"));
            settings->Write(wxT("COMPort"), static_cast<long>(m_portNumber));
            kept = settings->Flush(false);
        }
        m_statusBar->SetStatusText(comName(m_portNumber), 1);
        // The choice still holds until the program ends; the technician must know that the
        // next start will not remember it.
        if (!kept)
            wxMessageBox(wxString::Format(_("COM%d is used until the program ends, but the choice cannot be "
                                            "kept: the settings file %s cannot be written."),
                                          int(m_portNumber), m_settingsPath),
                         _("Setup communication port"), wxICON_WARNING | wxOK | wxCENTRE, this);
    }
    openCommPort(m_portNumber, kCardBaudRate, 8, 0, 0, 0);
}

void frmMain::OnCommReceive(wxCommEvent& event)
{
    wxLogMessage(wxT("OnCommReceive event (%d)!"), static_cast<int>(event.byteCount));
    discardUnsolicited(*m_port, event);
}
