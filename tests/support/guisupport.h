#pragma once
// Helpers for tests that drive real windows under Xvfb.
#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/toplevel.h>

#include <string>

// Expects one wxMessageBox with the given text, caption and style flags (icon, buttons,
// centring), and answers it with OK. Use inside wxTEST_DIALOG(...).
class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog>
{
public:
    ExpectMessageBox(const wxString& message, const wxString& caption, long style)
        : m_message(message), m_caption(caption), m_style(style)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(std::string(dialog->GetMessage().utf8_str()), std::string(m_message.utf8_str()));
        EXPECT_EQ(std::string(dialog->GetCaption().utf8_str()), std::string(m_caption.utf8_str()));
        const long shown = dialog->GetMessageDialogStyle() &
                           (wxICON_MASK | wxICON_NONE | wxOK | wxCANCEL | wxYES_NO | wxCENTRE);
        EXPECT_EQ(shown, m_style) << "message box style";
        return wxID_OK;
    }

private:
    wxString m_message;
    wxString m_caption;
    long m_style;
};

// Lets pending paint, size and posted events run, as the main loop would between events.
void processPendingEvents();

// Saves what the window shows now as a PNG under build/screenshots/<name>.png.
void saveScreenshot(wxTopLevelWindow* window, const wxString& name);
