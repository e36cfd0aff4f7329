#include "gui/frmMain.h"
#include "language/languagemanager.h"
#include "settings/settingsfile.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

void frmMain::OnLanguageMenu(wxCommandEvent&)
{
    // The change takes effect at the next start, through the settings file: without it the
    // program would close and come back in the old language.
    if (!settingsFileWritable(m_settingsPath)) {
        wxMessageBox(wxString::Format(_("The language cannot be changed: the settings file %s cannot be written."),
                                      m_settingsPath),
                     _("Interface language change"), wxICON_WARNING | wxOK | wxCENTRE, this);
        return;
    }
    const wxLocale* before = m_languageManager->getLocale();
    const int previous = before ? before->GetLanguage() : wxLANGUAGE_ENGLISH;
    if (!m_languageManager->askLanguage())
        return;
    if (m_languageManager->getLocale()->GetLanguage() == previous)
        return;

    // Looked up now, so the notice already speaks the newly chosen language.
    wxMessageBox(_("The application will now be closed, restart it for changes to take effect."),
                 _("Interface language change"), wxICON_INFORMATION | wxOK | wxCENTRE);
    // The window's texts were made in the old language and are not rebuilt: the new one
    // takes effect at the next start. The close cannot be refused, not even while busy.
    Close(true);
}
