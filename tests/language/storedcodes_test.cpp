#include "language/languagecodes.h"

#include <gtest/gtest.h>
#include <wx/intl.h>

// Settings files of earlier installations hold the wx 2.8 numbers; they must keep their
// meaning, and nothing this build stores may be read as one of them.
TEST(StoredLanguageCode, OldNumbersKeepTheirMeaningAndOtherLanguagesCannotCollideWithThem)
{
    struct Case
    {
        long stored;
        int language;
    };
    const Case roundTrips[] = {
        {1, wxLANGUAGE_UNKNOWN},
        {56, wxLANGUAGE_ENGLISH},
        {87, wxLANGUAGE_GERMAN},
        {108, wxLANGUAGE_ITALIAN},
        {1000 + wxLANGUAGE_FRENCH, wxLANGUAGE_FRENCH},
        {1000 + wxLANGUAGE_ITALIAN_SWISS, wxLANGUAGE_ITALIAN_SWISS},
    };
    for (const Case& c : roundTrips) {
        EXPECT_EQ(languageFromStoredCode(c.stored), c.language) << c.stored;
        EXPECT_EQ(storedCodeFromLanguage(c.language), c.stored) << c.stored;
    }
    EXPECT_EQ(storedCodeFromLanguage(wxLANGUAGE_DEFAULT), 1);

    // Old numbers of languages this build does not map, and numbers that name nothing.
    for (long stored : {0L, 2L, 78L, 999L, 1000L, 1000L + wxLANGUAGE_USER_DEFINED, -56L, 1000000L})
        EXPECT_EQ(languageFromStoredCode(stored), wxLANGUAGE_UNKNOWN) << stored;
}
