/*
 * Looks up the guide page for the current locale and hands it to the web browser, with a warning
 * box for each of the two ways this can fail.
 */
#include "gui/frmMain.h"
#include "gui/userguide.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

void frmMain::OnGuideMenu(wxCommandEvent&)
{
    // The locale the window's texts were made in; none before a language was chosen.
    const wxLocale* locale = wxGetLocale();
    // Without a locale the lookup gets an empty language name.
    const wxString page = userGuideFile(m_guideFolder, locale ? locale->GetCanonicalName() : wxString());
    if (page.empty()) {
        wxMessageBox(wxString::Format(_("The user guide is not installed.\nIt belongs in the folder %s."),
                                      m_guideFolder),
                     _("User guide"), wxICON_WARNING | wxOK | wxCENTRE);
        return;
    }
    // The browser needs a URL, so the path is converted first; the message shows the plain path
    // instead.
    if (!wxLaunchDefaultBrowser(wxFileName::FileNameToURL(wxFileName(page))))
        wxMessageBox(wxString::Format(_("No web browser could be started to show the user guide.\nOpen the file %s yourself."),
                                      page),
                     _("User guide"), wxICON_WARNING | wxOK | wxCENTRE);
}
