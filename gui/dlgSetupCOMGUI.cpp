/*
 * Builds the port dialog's controls and sizers, then binds four events to virtual handlers that a
 * derived class overrides. The port list and the note start empty; a derived class fills them
 * later and calls growToContents again to make room.
 */
#include "gui/dlgSetupCOMGUI.h"

#include <wx/intl.h>
#include <wx/statbox.h>

dlgSetupCOMGUI::dlgSetupCOMGUI(wxWindow* parent, wxWindowID id, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxT("dialog"))
{
    SetSizeHints(wxDefaultSize, wxDefaultSize);

    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    auto* boxSizer = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, _("Select communication port"), wxDefaultPosition,
                        wxDefaultSize, 0, wxT("groupBox")),
        wxVERTICAL);

    m_choicePort = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0,
                                wxDefaultValidator, wxT("choice"));
    // The list is still empty: this selects nothing.
    m_choicePort->SetSelection(0);
    boxSizer->Add(m_choicePort, 0, wxALL | wxEXPAND, 5);
    // Hidden windows take no space in a sizer, so the note leaves no gap until it is shown and
    // laid out again.
    m_lblUnopenable = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                       wxT("unopenable"));
    m_lblUnopenable->Hide();
    boxSizer->Add(m_lblUnopenable, 0, wxALL | wxEXPAND, 5);
    topSizer->Add(boxSizer, 1, wxEXPAND | wxALL, 5);

    m_buttonSizer = new wxStdDialogButtonSizer();
    m_btnOK = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, wxT("button"));
    m_buttonSizer->AddButton(m_btnOK);
    m_btnCancel = new wxButton(this, wxID_CANCEL, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxT("button"));
    m_buttonSizer->AddButton(m_btnCancel);
    // Realize puts the added buttons in the platform's order, so it must follow both AddButton
    // calls.
    m_buttonSizer->Realize();
    // Enter presses OK, as in every dialog of the system.
    m_btnOK->SetDefault();
    topSizer->Add(m_buttonSizer, 0, wxEXPAND | wxALL, 5);

    SetSizer(topSizer);
    growToContents();
    bindHandlers(true);
}

void dlgSetupCOMGUI::growToContents()
{
    // Width and height grow separately and never shrink: 290x125 with a best size of 340x110
    // becomes 340x125.
    wxSize size = GetSize();
    size.IncTo(GetBestSize());
    SetSize(size);
    Layout();
    Centre(wxBOTH);
}

dlgSetupCOMGUI::~dlgSetupCOMGUI()
{
    // The buttons still exist here; the base class destroys them afterwards.
    bindHandlers(false);
}

void dlgSetupCOMGUI::bindHandlers(bool bind)
{
    // Unbind finds a binding only by the same event type, method and object, so both directions
    // share these arguments.
    auto link = [this, bind](wxEvtHandler* source, const auto& type, auto handler) {
        if (bind)
            source->Bind(type, handler, this);
        else
            source->Unbind(type, handler, this);
    };
    // These are pointers to virtual methods, so an event reaches the derived class's override.
    link(this, wxEVT_CLOSE_WINDOW, &dlgSetupCOMGUI::OnDialogClose);
    link(this, wxEVT_INIT_DIALOG, &dlgSetupCOMGUI::OnDialogInit);
    link(m_btnCancel, wxEVT_COMMAND_BUTTON_CLICKED, &dlgSetupCOMGUI::OnCancelClick);
    link(m_btnOK, wxEVT_COMMAND_BUTTON_CLICKED, &dlgSetupCOMGUI::OnOKClick);
}
