#pragma once
// Layout of the communication-port dialog: a list of ports and OK/Cancel. Handlers default
// to letting the event continue; dlgSetupCOMClass gives them their behaviour.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

class dlgSetupCOMGUI : public wxDialog
{
public:
    dlgSetupCOMGUI(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                   const wxSize& size, long style);
    ~dlgSetupCOMGUI() override;

protected:
    wxChoice* m_choicePort;
    // Below the list: the ports that exist but cannot be opened now, and why; hidden while
    // there are none.
    wxStaticText* m_lblUnopenable;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_btnOK;
    wxButton* m_btnCancel;

    virtual void OnDialogClose(wxCloseEvent& event) { event.Skip(); }
    virtual void OnDialogInit(wxInitDialogEvent& event) { event.Skip(); }
    virtual void OnCancelClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOKClick(wxCommandEvent& event) { event.Skip(); }

    // Lays the dialog out at its given size, or larger where its controls need more (a
    // longer translation, a larger font, a long port entry), and centres it.
    void growToContents();

private:
    void bindHandlers(bool bind);
};
