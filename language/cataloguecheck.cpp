#include "language/cataloguecheck.h"

#include <wx/intl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr size_t kHeaderSize = 7 * 4;
constexpr size_t kEntrySize = 2 * 4; // a string's length, then its offset

class CatalogueBytes
{
public:
    CatalogueBytes(const unsigned char* data, size_t size) : m_data(data), m_size(size) {}

    // The file's byte order, as its magic number tells it; false for no catalogue.
    bool readMagic()
    {
        const uint32_t magic = word(0);
        m_swapped = magic == kMagicSwapped;
        return magic == kMagic || m_swapped;
    }

    uint64_t word(size_t at) const
    {
        const uint32_t little = uint32_t(m_data[at]) | uint32_t(m_data[at + 1]) << 8 | uint32_t(m_data[at + 2]) << 16
                                | uint32_t(m_data[at + 3]) << 24;
        return m_swapped ? (little >> 24) | (little >> 8 & 0xff00) | (little << 8 & 0xff0000) | little << 24 : little;
    }

    // A table of `count` entries of `width` bytes at `offset`, aligned as the format lays it.
    bool holds(uint64_t offset, uint64_t count, uint64_t width) const
    {
        return offset % 4 == 0 && offset <= m_size && count <= (m_size - offset) / width;
    }

    // The string of a table entry that holdsString.
    std::string text(size_t entry) const
    {
        return std::string(reinterpret_cast<const char*>(m_data + word(entry + 4)), word(entry));
    }

    // The string of the table entry at `entry`, and its NUL, inside the file.
    bool holdsString(size_t entry) const
    {
        const uint64_t length = word(entry);
        const uint64_t offset = word(entry + 4);
        return offset < m_size && length < m_size - offset && m_data[offset + length] == 0;
    }

private:
    const unsigned char* m_data;
    size_t m_size;
    bool m_swapped = false;
};

// The header's plural rule ("Plural-Forms: nplurals=2; plural=(n != 1);") in the shape the
// library parses: one that it cannot parse leaves it without a rule, and it keeps what it
// had built of it.
bool pluralRuleReadable(const std::string& header)
{
    const char* const key = "Plural-Forms:";
    const size_t at = header.find(key);
    if (at == std::string::npos)
        return true;
    const size_t from = at + std::strlen(key);
    const size_t end = header.find('\n', from);
    std::string rule;
    for (const char c : header.substr(from, end == std::string::npos ? std::string::npos : end - from))
        if (c != ' ' && c != '\t')
            rule += c;
    const std::string counted = "nplurals=";
    if (rule.compare(0, counted.size(), counted) != 0)
        return false;
    size_t i = counted.size();
    const size_t digits = i;
    while (i < rule.size() && rule[i] >= '0' && rule[i] <= '9')
        ++i;
    const std::string chosen = ";plural=";
    if (i == digits || rule.compare(i, chosen.size(), chosen) != 0)
        return false;
    i += chosen.size();
    const size_t expression = i;
    int depth = 0;
    for (; i < rule.size() && rule[i] != ';'; ++i) {
        const char c = rule[i];
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (depth < 0 || !std::strchr("n0123456789()?:|&=!<>+-*/%", c))
            return false;
    }
    // Nothing but the closing semicolon may follow the expression.
    return i > expression && depth == 0 && (i == rule.size() || i + 1 == rule.size());
}

} // namespace

bool catalogueIsSound(const unsigned char* data, size_t size, wxString& problem)
{
    if (size > maximumCatalogueSize) {
        problem = wxString::Format(_("larger than %d MiB"), int(maximumCatalogueSize / (1024 * 1024)));
        return false;
    }
    // The library wants more than the header.
    if (size <= kHeaderSize) {
        problem = _("shorter than a catalogue's header");
        return false;
    }
    CatalogueBytes bytes(data, size);
    if (!bytes.readMagic()) {
        problem = _("not a message catalogue");
        return false;
    }
    if (bytes.word(4) >> 16 > 1) {
        problem = _("a revision of the format that the program cannot read");
        return false;
    }
    // The library reads the first entry of both tables (the catalogue's own header) even
    // when the count is 0.
    const uint64_t count = std::max<uint64_t>(bytes.word(8), 1);
    const uint64_t originals = bytes.word(12);
    const uint64_t translations = bytes.word(16);
    const uint64_t hashSize = bytes.word(20);
    if (!bytes.holds(originals, count, kEntrySize) || !bytes.holds(translations, count, kEntrySize)
        || (hashSize > 0 && !bytes.holds(bytes.word(24), hashSize, 4))) {
        problem = _("its tables reach beyond its end");
        return false;
    }
    for (uint64_t i = 0; i < count; ++i) {
        if (!bytes.holdsString(originals + i * kEntrySize) || !bytes.holdsString(translations + i * kEntrySize)) {
            problem = _("its texts reach beyond its end");
            return false;
        }
    }
    // The first text is the catalogue's header (the empty original), which tells the
    // library how to choose plural forms; without it the library has no rule, and the first
    // plural text it looks up crashes it.
    if (bytes.word(originals) != 0) {
        problem = _("it does not begin with a catalogue's header");
        return false;
    }
    if (!pluralRuleReadable(bytes.text(translations))) {
        problem = _("its plural rule cannot be read");
        return false;
    }
    return true;
}
