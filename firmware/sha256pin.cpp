/*
 * Checks the form of a pinned SHA-256 and compares it with a file's digest, ignoring the pin's
 * letter case.
 */
#include "firmware/sha256pin.h"

#include <wx/intl.h>

bool isSha256Text(const wxString& text)
{
    if (text.length() != 64)
        return false;
    for (const wxUniChar c : text) {
        if (!wxIsxdigit(c))
            return false;
    }
    return true;
}

bool matchesPinnedSha256(const wxString& path, const std::string& digest, const wxString& pinned,
                         wxString& problem)
{
    const wxString expected = pinned.Lower();
    // An empty digest, from a hash that could not be computed, matches no pin and is reported as
    // unknown.
    if (!digest.empty() && wxString(digest) == expected)
        return true;
    problem = wxString::Format(_("%s is not the pinned firmware file: its SHA-256 is %s, %s is pinned"), path,
                               digest.empty() ? wxString(_("unknown")) : wxString(digest), expected);
    return false;
}
