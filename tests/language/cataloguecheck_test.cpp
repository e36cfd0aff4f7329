/*
 * Builds small message catalogues in memory and checks which ones catalogueIsSound accepts. An
 * intact catalogue, in either byte order, must pass the check and also load and translate through
 * wxWidgets. Each refusal case then damages one fresh catalogue by overwriting a word, editing
 * text or cutting the bytes, and expects a matching explanation. A last case covers a catalogue
 * that counts no strings.
 */
#include "language/cataloguecheck.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/translation.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A catalogue as msgfmt lays it out: the header, the two tables, then the strings, each
// with its NUL. Its words in the given byte order.
class Catalogue
{
public:
    explicit Catalogue(bool bigEndian = false) : m_bigEndian(bigEndian)
    {
        // The empty original comes first because its translation is the catalogue's header, with
        // the charset and the plural rule.
        const std::vector<std::pair<std::string, std::string>> entries = {
            {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n"},
            {"Read from board", "Leggi dalla scheda"}};
        const uint32_t count = static_cast<uint32_t>(entries.size());
        const uint32_t originals = 28;
        const uint32_t translations = originals + 8 * count;
        // With two entries the originals' table starts at 28, the translations' at 44 and the text
        // at 60.
        uint32_t text = translations + 8 * count;
        // The tables need their room before put() writes into them; the strings are appended
        // behind it.
        bytes.resize(text);
        put(0, 0x950412de);
        put(4, 0);
        put(8, count);
        put(12, originals);
        put(16, translations);
        // The hash table has no entries, so it takes no room and can share offset 60 with the
        // first string.
        put(20, 0);
        put(24, text);
        // All originals are stored before the translations. The stored length leaves out the NUL,
        // but the offset steps over it: "Read from board" has length 15 at offset 61, so the next
        // string starts at 77.
        for (int table = 0; table < 2; ++table) {
            for (uint32_t i = 0; i < count; ++i) {
                const std::string& string = table == 0 ? entries[i].first : entries[i].second;
                put((table == 0 ? originals : translations) + 8 * i, static_cast<uint32_t>(string.size()));
                put((table == 0 ? originals : translations) + 8 * i + 4, text);
                bytes += string;
                bytes += '\0';
                text += static_cast<uint32_t>(string.size()) + 1;
            }
        }
    }

    // Overwrites four bytes that must already exist, as the index is not checked. The value 28
    // puts 0x1c in the first byte when little-endian and in the last when big-endian.
    void put(size_t at, uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + (m_bigEndian ? 3 - i : i)] = static_cast<char>(word >> (8 * i));
    }

    bool sound(wxString& problem) const
    {
        return catalogueIsSound(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), problem);
    }

    std::string bytes;

private:
    bool m_bigEndian;
};

// Hands the library the one catalogue, whatever language it asks for.
class BytesLoader : public wxTranslationsLoader
{
public:
    // Keeps a reference, so the string must outlive the loader.
    explicit BytesLoader(const std::string& bytes) : m_bytes(bytes) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
    {
        // The buffer is not copied here: the catalogue's bytes must stay alive and unchanged while
        // the library uses them.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(m_bytes.data(), m_bytes.size()), domain);
    }

    wxArrayString GetAvailableTranslations(const wxString&) const override { return wxArrayString(1, "it"); }

private:
    const std::string& m_bytes;
};

} // namespace

TEST(CatalogueCheck, ASoundCatalogueInEitherByteOrderIsWhatTheLibraryLoads)
{
    for (const bool bigEndian : {false, true}) {
        const Catalogue catalogue(bigEndian);
        wxString problem;
        EXPECT_TRUE(catalogue.sound(problem)) << problem;
        // Declared after the catalogue, so it is destroyed first, while the bytes it was loaded
        // from still exist.
        wxTranslations translations;
        // The translations object takes ownership of the loader. Loader and language must both be
        // set before AddCatalog, which uses them to find the catalogue.
        translations.SetLoader(new BytesLoader(catalogue.bytes));
        translations.SetLanguage("it");
        ASSERT_TRUE(translations.AddCatalog("test"));
        const wxString* translated = translations.GetTranslatedString("Read from board", "test");
        ASSERT_TRUE(translated);
        EXPECT_EQ(*translated, "Leggi dalla scheda");
    }
}

TEST(CatalogueCheck, AHeaderThatDoesNotFitTheFileIsRefused)
{
    // Offsets follow the two-entry layout: 28 + 8 is the length of "Read from board" and 28 + 8 +
    // 4 its offset. The wrapping length 0xFFFFFFF0 added to offset 61 gives 45 in 32 bits, which
    // looks inside the file. The replacement plural rules are 28 characters like the original, so
    // the offsets stay valid and only the rule is at fault.
    const struct
    {
        const char* what;
        std::function<void(Catalogue&)> damage;
        const char* problem;
    } cases[] = {
        {"another magic number", [](Catalogue& c) { c.put(0, 0x950412df); }, "not a message catalogue"},
        {"a major revision above 1", [](Catalogue& c) { c.put(4, 0x20000); }, "a revision of the format"},
        {"more strings than the tables hold", [](Catalogue& c) { c.put(8, 0x10000000); }, "its tables reach beyond its end"},
        {"a table past the end", [](Catalogue& c) { c.put(16, 0xFFFFFFF0); }, "its tables reach beyond its end"},
        {"a table off the format's alignment", [](Catalogue& c) { c.put(12, 30); }, "its tables reach beyond its end"},
        {"a hash table past the end", [](Catalogue& c) { c.put(20, 1000); }, "its tables reach beyond its end"},
        {"a string past the end", [](Catalogue& c) { c.put(28 + 8 + 4, 0xFFFFFFFF); }, "its texts reach beyond its end"},
        // An offset and a length whose sum wraps round in 32 bits, as the library adds them.
        {"a length that wraps round", [](Catalogue& c) { c.put(28 + 8, 0xFFFFFFF0); }, "its texts reach beyond its end"},
        {"a string without its NUL", [](Catalogue& c) { c.bytes.back() = 'x'; }, "its texts reach beyond its end"},
        // The library would then have no plural rule, and crash at the first plural text.
        {"no header first", [](Catalogue& c) { c.bytes.replace(28, 8, c.bytes, 36, 8); },
         "it does not begin with a catalogue's header"},
        // The library could not parse the rule; it would keep what it had built of it.
        {"text after the plural rule",
         [](Catalogue& c) { c.bytes.replace(c.bytes.find("nplurals"), 28, "nplurals=2; plural=(n!=1);a;"); },
         "its plural rule cannot be read"},
        {"an unbalanced plural rule",
         [](Catalogue& c) { c.bytes.replace(c.bytes.find("nplurals"), 28, "nplurals=2; plural=((n!=1); "); },
         "its plural rule cannot be read"},
        {"cut after the header", [](Catalogue& c) { c.bytes.resize(29); }, "its tables reach beyond its end"},
        {"only the header", [](Catalogue& c) { c.bytes.resize(28); }, "shorter than a catalogue's header"},
    };
    for (const auto& c : cases) {
        // A fresh catalogue for each case keeps one damage from hiding another.
        Catalogue catalogue;
        c.damage(catalogue);
        wxString problem;
        EXPECT_FALSE(catalogue.sound(problem)) << c.what;
        // Compares only the beginning, so the explanation may continue with details.
        EXPECT_TRUE(problem.StartsWith(c.problem)) << c.what << ": " << problem;
    }
    // With no strings counted the library still reads the first entry of each table.
    Catalogue empty;
    empty.put(8, 0);
    wxString problem;
    EXPECT_TRUE(empty.sound(problem)) << problem;
    // Moves the first original's offset out of the file: that entry must be checked even when the
    // count is 0.
    empty.put(28 + 4, 0xFFFFFFFF);
    EXPECT_FALSE(empty.sound(problem));
}
