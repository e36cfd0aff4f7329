/*
 * Checks which guide page userGuideFile() picks for a folder and a locale: the page of the
 * locale's language if it is there, otherwise the English one, otherwise an empty path.
 */
#include "gui/userguide.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <string>

TEST(UserGuideFile, TheWindowsLanguageOrElseEnglishOrElseNothing)
{
    TempDir both;
    wxFFile(both.file("varnocfg-guide-en.html"), "w").Write("en");
    wxFFile(both.file("varnocfg-guide-it.html"), "w").Write("it");
    TempDir italianOnly;
    wxFFile(italianOnly.file("varnocfg-guide-it.html"), "w").Write("it");
    TempDir empty;

    struct Case
    {
        // Holds a reference, so the temporary folders must outlive the table.
        const TempDir& folder;
        const char* locale;
        const char* page; // empty: none
    };
    // The Italian-only folder shows that the fallback is English and not just whichever page
    // exists: de_DE finds nothing there.
    const Case cases[] = {
        {both, "it_IT", "varnocfg-guide-it.html"},
        {both, "it", "varnocfg-guide-it.html"},
        {both, "de_DE", "varnocfg-guide-en.html"},
        {both, "en_GB", "varnocfg-guide-en.html"},
        {both, "", "varnocfg-guide-en.html"},
        {italianOnly, "it_IT", "varnocfg-guide-it.html"},
        {italianOnly, "de_DE", ""},
        {empty, "en_US", ""},
    };
    for (const Case& c : cases) {
        // An empty page name expects an empty result, not the bare folder path.
        const std::string expected = *c.page ? std::string(c.folder.file(c.page).utf8_str()) : std::string();
        EXPECT_EQ(std::string(userGuideFile(c.folder.path(), c.locale).utf8_str()), expected) << c.locale;
    }
}
