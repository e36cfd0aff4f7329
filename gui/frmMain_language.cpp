#include "gui/frmMain.h"
#include "language/languagemanager.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

void frmMain::OnLanguageMenu(wxCommandEvent&)
{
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
