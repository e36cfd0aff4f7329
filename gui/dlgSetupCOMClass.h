#pragma once
// The communication-port dialog: lists the ports that can be opened right now and ends
// its modal run with the chosen port number, or 0 when nothing was chosen.
#include "gui/dlgSetupCOMGUI.h"
#include "serial/portnames.h"

#include <wx/string.h>

#include <cstdint>
#include <vector>

class DeviceUsers;

class dlgSetupCOMClass : public dlgSetupCOMGUI
{
public:
    // The ports are listed and probed through the given names.
    dlgSetupCOMClass(wxWindow* parent, uint8_t currentPort, PortNames portNames);

    // What OK ends the dialog with: the selected entry's port number, or 0 when nothing is
    // selected (an empty list, or the current port not listed and no choice made).
    int chosenPort() const;

protected:
    void OnDialogClose(wxCloseEvent& event) override;
    void OnDialogInit(wxInitDialogEvent& event) override;
    void OnCancelClick(wxCommandEvent& event) override;
    void OnOKClick(wxCommandEvent& event) override;

    // A line for the note under the list when the port's device exists but cannot be opened
    // now ("\nCOM3 (/dev/ttyUSB1): held by another process: minicom (process 4242)"); empty
    // for a port with no device, or only a device node with nothing behind it.
    wxString whyNotListed(uint8_t port, const DeviceUsers& users) const;

    uint8_t m_currentPort;
    const PortNames m_portNames;
    std::vector<int32_t> m_portNumbers;
};
