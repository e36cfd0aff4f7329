#include "cli/options.h"

#include <wx/intl.h>

#include <windows.h>
#include <shellapi.h>

// The C runtime hands main its arguments in the ANSI code page, where a character outside
// it has already become a look-alike ("Łódź" arrives as "Lodz"); the wide command line
// holds what was typed.
bool argumentWords(int, char**, std::vector<wxString>& words, wxString& error)
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) {
        error = _("The command line could not be read.");
        return false;
    }
    for (int i = 1; i < count; ++i)
        words.emplace_back(wide[i]);
    LocalFree(wide);
    return true;
}
