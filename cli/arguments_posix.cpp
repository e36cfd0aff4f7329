/*
 * Turns the arguments after the program's name into strings, trying UTF-8 first and the system's
 * encoding next, and stops with a message at the first that is neither.
 */
#include "cli/options.h"

#include <wx/intl.h>

bool argumentWords(int argc, char** argv, std::vector<wxString>& words, wxString& error)
{
    for (int i = 1; i < argc; ++i) {
        wxString word = wxString::FromUTF8(argv[i]);
        // FromUTF8 gives an empty string for invalid bytes; an argument that is really empty skips
        // the fallback and is kept.
        if (word.empty() && *argv[i]) {
            // Asked directly, so that a failure is ours to report and not the library's warning.
            const wxWCharBuffer local = wxConvLibc.cMB2WC(argv[i]);
            if (!local.data() || !*local.data()) {
                wxString shown;
                for (const char* c = argv[i]; *c; ++c) {
                    const auto byte = static_cast<unsigned char>(*c);
                    // Printable ASCII stays readable and other bytes are spelled out: 0xE9 shows
                    // as \xE9.
                    shown << (byte >= 0x20 && byte < 0x7F ? wxString(wxUniChar(byte))
                                                          : wxString::Format("\\x%02X", byte));
                }
                error = wxString::Format(_("The argument \"%s\" is neither UTF-8 nor text in this system's "
                                           "encoding."),
                                         shown);
                return false;
            }
            word = wxString(local);
        }
        words.push_back(word);
    }
    return true;
}
