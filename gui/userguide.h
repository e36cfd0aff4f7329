#pragma once
// Where the window finds the user guide: one self-contained HTML page per language in the
// installation's guide folder, named varnocfg-guide-<language>.html after the two-letter
// language code.
#include <wx/string.h>

// The page for the language of the given locale name ("it_IT", "de", "en_GB"), or the
// English page when that language has none; empty when neither file exists.
wxString userGuideFile(const wxString& guideFolder, const wxString& localeName);
