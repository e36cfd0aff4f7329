/*
 * Builds a page's path from a language code and returns the first candidate that exists on disk.
 */
#include "gui/userguide.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace {
wxString pageFor(const wxString& guideFolder, const wxString& language)
{
    return guideFolder + wxFileName::GetPathSeparator() + "varnocfg-guide-" + language + ".html";
}
}  // namespace

wxString userGuideFile(const wxString& guideFolder, const wxString& localeName)
{
    // "it_IT" gives "it"; an empty locale name goes straight to the English page.
    const wxString language = localeName.Left(2).Lower();
    if (!language.empty() && wxFileExists(pageFor(guideFolder, language)))
        return pageFor(guideFolder, language);
    if (wxFileExists(pageFor(guideFolder, "en")))
        return pageFor(guideFolder, "en");
    return wxString();
}
