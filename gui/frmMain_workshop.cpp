// The "Workshop data" page: reading the card's fields into the page, writing the page back
// to the card, the button states that follow edits and results, and the template of the
// name and address lines kept in the settings file.
#include "gui/frmMain.h"

#include "card/cardtext.h"
#include "card/workshopdata.h"
#include "card/workshoptexts.h"
#include "gui/keepfocus.h"
#include "gui/repaint.h"
#include "settings/settingsfile.h"
#include "station/cardoutcome.h"
#include "station/exitcode.h"

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

constexpr unsigned long kTypingLimit = 24;

// The 24-character limit is for typing only: a longer value from the card or the template
// is shown whole. GTK cuts the contents to the limit whenever it is set, so a longer value
// widens the limit to its own length (typing cannot make it longer still) until an edit
// brings the field back within 24 characters (see OnFieldText).
// That cut raises a text event like any edit. The old contents may be longer than the new
// limit, so the limit is lifted before the value goes in and set only once the field holds
// a value within it: nothing is ever cut, and the fill stays silent.
void showWhole(wxTextCtrl* field, const wxString& value)
{
    field->SetMaxLength(0);
    field->ChangeValue(value);
    field->SetMaxLength(std::max<unsigned long>(kTypingLimit, value.length()));
}

}  // namespace

namespace {

constexpr int kAddressLines = 5;

// Shows each value as the card gives it. The fields are filled silently: a read is not an
// edit, so it must not enable "Write to board".
class PageFiller : public WorkshopReadSink
{
public:
    PageFiller(wxWindow* window, wxStaticText* model, wxStaticText* serial)
        : m_window(window), m_model(model), m_serial(serial)
    {
    }

    void identified(const wxString& model, const wxString& serial) override
    {
        m_model->SetLabel(model);
        m_serial->SetLabel(serial);
    }

    void fieldRead(size_t index, const wxString& value) override
    {
        if (auto* field = dynamic_cast<wxTextCtrl*>(m_window->FindWindow(ID_EDIT_NAME + static_cast<int>(index))))
            showWhole(field, value);
        m_templateFilled = m_templateFilled || index == static_cast<size_t>(kAddressLines);
        keepWindowPainted(m_window);
    }

    // The name and the five address lines all hold what the card gave.
    bool templateFilled() const { return m_templateFilled; }

private:
    wxWindow* m_window;
    wxStaticText* m_model;
    wxStaticText* m_serial;
    bool m_templateFilled = false;
};

}  // namespace

wxTextCtrl* frmMain::workshopField(size_t index)
{
    return dynamic_cast<wxTextCtrl*>(FindWindow(ID_EDIT_NAME + static_cast<int>(index)));
}

bool frmMain::readWorkshopData()
{
    if (!m_port || !m_port->isOpen()) {
        m_statusBar->SetStatusText(portNotAvailableStatus(), 0);
        wxMessageBox(portNotAvailableMessage(), communicationErrorCaption(), wxOK | wxCENTRE | wxICON_ERROR);
        recordJob("read", cardOutcome(exitPort, portNotAvailableMessage()));
        return false;
    }
    setBusy(true);
    m_port->notifyOnReceive = 0;
    m_btnWrite->Enable(false);
    bool read = false;
    {
        wxBusyCursor busyCursor;
        // The disabled controls are drawn before the card is waited for, up to 1.5 s.
        keepWindowPainted(this);
        PageFiller filler(this, m_txtModel, m_txtSerial);
        read = readWorkshopFields(*m_port, filler);
        if (filler.templateFilled())
            m_templateFieldsEmptied = false;
    }
    if (!read) {
        // Notification stays off: whatever the card still sends is left to the next read.
        m_statusBar->SetStatusText(readFailedStatus(), 0);
        wxMessageBox(readFailedMessage(), communicationErrorCaption(), wxOK | wxCENTRE | wxICON_ERROR);
        recordJob("read", cardOutcome(exitCommunication, readFailedMessage()));
        setBusy(false);
        return false;
    }
    m_statusBar->SetStatusText(readSucceededStatus(), 0);
    CardOutcome card = cardOutcome(exitSuccess, wxString());
    card.model = m_txtModel->GetLabel();
    card.serial = m_txtSerial->GetLabel();
    recordJob("read", card);
    m_port->notifyOnReceive = 1;
    setBusy(false);
    return true;
}

void frmMain::OnReadFromBoard(wxCommandEvent&)
{
    if (!reopenLostPort())
        return;
    KeepFocus keyboard;
    m_btnRead->Enable(false);
    m_btnWrite->Enable(false);
    m_btnRestore->Enable(false);
    const bool saveWasEnabled = m_btnSave->IsEnabled();
    m_btnSave->Enable(false);

    const bool read = readWorkshopData();

    m_btnRead->Enable(true);
    m_btnRestore->Enable(true);
    m_btnSave->Enable(read || saveWasEnabled);
}

namespace {

// The field's place on the page, as the technician finds it there.
wxString fieldOnPage(size_t index)
{
    if (index == 0)
        return _("Name");
    const int line = static_cast<int>(index);
    if (line <= kAddressLines)
        return wxString::Format(_("Address line %d"), line);
    return wxString::Format(_("Internet address line %d"), line - kAddressLines);
}

// A character the card cannot hold would reach it as '?': nothing is sent while a field
// holds one, and the box names them all, field by field.
bool cardHoldsFields(const WorkshopValues& values)
{
    wxString listed;
    for (size_t i = 0; i < kWorkshopFieldCount; ++i) {
        if (!values[i])
            continue;
        wxString named;
        for (const wxString& character : charactersCardCannotHold(*values[i]))
            named << (named.empty() ? "" : "  ") << character;
        if (!named.empty())
            listed << "\n" << fieldOnPage(i) << ": " << named;
    }
    if (listed.empty())
        return true;
    wxMessageBox(_("The card cannot hold these characters; nothing was sent to it. Replace them and write "
                   "again.") + "\n" + listed,
                 _("Characters the card cannot hold"), wxOK | wxCENTRE | wxICON_WARNING);
    return false;
}

// The fields of a write from `first` up to (not including) `end` that were sent, by their
// place on the page.
wxString sentFields(const WorkshopValues& values, size_t first, size_t end)
{
    wxString listed;
    for (size_t i = first; i < end; ++i)
        if (values[i])
            listed << (listed.empty() ? "" : ", ") << fieldOnPage(i);
    return listed;
}

// After a write that left fields out: which went to the card, and how the others come back.
wxString partialWriteNote(const WorkshopValues& values)
{
    return "\n" + wxString::Format(_("Sent: %s."), sentFields(values, 0, kWorkshopFieldCount)) + "\n" +
           _("The name and the address lines were not sent: they are locked since the port was chosen. "
             "\"Restore from template\" fills and unlocks them.");
}

// A write stopped part-way leaves the card with the new values before the field it stopped
// at and its old ones from there on: the technician must know which.
wxString stoppedWriteNote(const WorkshopValues& values, size_t failedAt)
{
    const wxString acknowledged = sentFields(values, 0, failedAt);
    if (acknowledged.empty())
        return "\n" + wxString::Format(_("The card acknowledged none of the fields: it stopped at %s, the first one "
                                         "sent, and holds its old values."),
                                       fieldOnPage(failedAt));
    return "\n" + wxString::Format(_("The card acknowledged %s, then stopped at %s: it holds these new values and "
                                     "its old ones in the other fields."),
                                   acknowledged, fieldOnPage(failedAt));
}

}  // namespace

void frmMain::OnWriteToBoard(wxCommandEvent&)
{
    // The lines the port dialog locked are left out: emptied, they would wipe the card's
    // name and address, and filled by a read since, they hold what the card has already.
    WorkshopValues values;
    bool leftOut = false;
    for (size_t i = 0; i < kWorkshopFieldCount; ++i) {
        wxTextCtrl* field = workshopField(i);
        if (field->IsEnabled())
            values[i] = field->GetValue();
        else
            leftOut = true;
    }
    if (!cardHoldsFields(values) || !reopenLostPort())
        return;
    setBusy(true);
    m_btnWrite->Enable(false);

    bool written = false;
    size_t failedAt = 0;
    {
        wxBusyCursor busyCursor;
        keepWindowPainted(this);
        written = writeWorkshopFields(*m_port, values, failedAt);
    }
    if (written) {
        recordJob("write", cardOutcome(exitSuccess, wxString()));
        setBusy(false);
        wxMessageBox(writeSucceededMessage() + (leftOut ? partialWriteNote(values) : wxString()),
                     writeSucceededCaption(), wxOK | wxCENTRE | wxICON_INFORMATION);
        return;
    }
    wxMessageBox(writeFailedMessage() + stoppedWriteNote(values, failedAt), communicationErrorCaption(),
                 wxOK | wxCENTRE | wxICON_ERROR);
    recordJob("write", cardOutcome(exitCommunication, writeFailedMessage() + stoppedWriteNote(values, failedAt)));
    m_btnWrite->Enable(true);
    setBusy(false);
}

void frmMain::OnFieldText(wxCommandEvent& event)
{
    auto* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    if (field && field->GetValue().length() <= kTypingLimit)
        field->SetMaxLength(kTypingLimit);
    m_btnWrite->Enable(true);
    if (m_port && m_port->isOpen() && !m_templateFieldsEmptied)
        m_btnSave->Enable(true);
}

void frmMain::OnSaveTemplate(wxCommandEvent&)
{
    bool saved = settingsFileWritable(m_settingsPath);
    if (saved) {
        std::unique_ptr<wxFileConfig> settings(openSettingsFile(m_settingsPath));
        settings->SetPath(wxT("Workshop"));
        settings->Write(wxT("Name"), m_editName->GetValue());
        for (int line = 1; line <= kAddressLines; ++line)
            settings->Write(wxString::Format(wxT("Address%d"), line), workshopField(static_cast<size_t>(line))->GetValue());
        saved = settings->Flush(false);
    }
    if (!saved) {
        // A status text alone is easily missed, and the technician would go on writing cards
        // from a template that was never kept; Save stays offered for another try.
        m_statusBar->SetStatusText(_("Template not saved: the settings file cannot be written"), 0);
        wxMessageBox(wxString::Format(_("The template cannot be saved: the settings file %s cannot be written."),
                                      m_settingsPath),
                     _("Save as template"), wxICON_WARNING | wxOK | wxCENTRE, this);
        return;
    }
    m_btnSave->Enable(false);
    m_statusBar->SetStatusText(_("Data saved to template"), 0);
}

void frmMain::OnRestoreTemplate(wxCommandEvent&)
{
    {
        std::unique_ptr<wxFileConfig> settings(openSettingsFile(m_settingsPath));
        settings->SetPath(wxT("Workshop"));
        for (int line = 0; line <= kAddressLines; ++line) {
            const wxString key = line == 0 ? wxString(wxT("Name")) : wxString::Format(wxT("Address%d"), line);
            wxTextCtrl* field = workshopField(static_cast<size_t>(line));
            // Filled silently: restoring a template is not an edit.
            const wxString value = settings->Read(key, wxEmptyString);
            field->Enable(true);
            showWhole(field, value);
        }
    }
    m_templateFieldsEmptied = false;
    if (m_port && m_port->isOpen())
        m_btnWrite->Enable(true);
    m_statusBar->SetStatusText(_("Data restored from template"), 0);
}
