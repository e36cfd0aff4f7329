// A compiled message catalogue with hostile bytes: what the check lets through, the library
// loads without reading outside it.
#include "language/cataloguecheck.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

#include <string>

namespace {

// Hands the library the input as the catalogue of any language it asks for.
class InputLoader : public wxTranslationsLoader
{
public:
    explicit InputLoader(const std::string& bytes) : m_bytes(bytes) {}

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
    {
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(m_bytes.data(), m_bytes.size()), domain);
    }

    wxArrayString GetAvailableTranslations(const wxString&) const override { return wxArrayString(1, "it"); }

private:
    const std::string& m_bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    wxString problem;
    if (!catalogueIsSound(data, size, problem))
        return 0;
    // A copy of exactly its size, so that the sanitizer sees a read past its end.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    wxTranslations translations;
    translations.SetLoader(new InputLoader(bytes));
    translations.SetLanguage("it");
    if (translations.AddCatalog("fuzz")) {
        (void)translations.GetTranslatedString("Read from board", "fuzz");
        (void)translations.GetTranslatedString("%u byte", 2, "fuzz");
    }
    return 0;
}
