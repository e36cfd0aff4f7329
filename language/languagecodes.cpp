/*
 * Translates both ways through one table, tried before the offset of 1000, so a language listed
 * there is never stored as 1000 plus its identifier.
 */
#include "language/languagecodes.h"

#include <wx/intl.h>

namespace {

struct OldNumber
{
    long stored;
    int language;
};

// The numbers the wx 2.8 table gave these languages.
const OldNumber kOldNumbers[] = {
    {kNoStoredLanguage, wxLANGUAGE_UNKNOWN},
    {56, wxLANGUAGE_ENGLISH},
    {87, wxLANGUAGE_GERMAN},
    {108, wxLANGUAGE_ITALIAN},
};

constexpr long kLibraryNumberBase = 1000;

}  // namespace

int languageFromStoredCode(long stored)
{
    for (const OldNumber& old : kOldNumbers)
        if (old.stored == stored)
            return old.language;
    // The range is checked before the cast, so a huge stored number cannot be narrowed into a
    // valid identifier.
    if (stored > kLibraryNumberBase && stored - kLibraryNumberBase < wxLANGUAGE_USER_DEFINED) {
        const int language = static_cast<int>(stored - kLibraryNumberBase);
        if (wxLocale::GetLanguageInfo(language))
            return language;
    }
    return wxLANGUAGE_UNKNOWN;
}

long storedCodeFromLanguage(int language)
{
    for (const OldNumber& old : kOldNumbers)
        if (old.language == language)
            return old.stored;
    // The table has already answered wxLANGUAGE_UNKNOWN; this catches wxLANGUAGE_DEFAULT, which
    // lies below it.
    if (language <= wxLANGUAGE_UNKNOWN)
        return kNoStoredLanguage;
    return kLibraryNumberBase + language;
}
