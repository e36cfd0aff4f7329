/*
 * Gathers the search folders once at construction, then serves each request in three steps: find
 * the file, read it whole into memory, check those bytes. The library is handed the very bytes
 * that passed the check, so a file replaced on disk in between makes no difference. A missing file
 * gives null silently, a rejected one null with a warning.
 */
#include "language/checkedcatalogues.h"

#include "language/cataloguecheck.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <algorithm>
#include <vector>

namespace {

// The catalogue's file: the first of the places the library's loader tries.
wxString findCatalogue(const wxArrayString& folders, const wxString& domain, const wxString& language)
{
    const wxString separator = wxFileName::GetPathSeparator();
    const wxString file = domain + ".mo";
    for (const wxString& folder : folders) {
        const wxString languageFolder = folder + separator + language + separator;
        // For wxstd and it, /usr/share/locale gives /usr/share/locale/it/LC_MESSAGES/wxstd.mo,
        // then /usr/share/locale/it/wxstd.mo. The first existing file ends the search, even if it
        // later proves damaged.
        for (const wxString& path : {languageFolder + "LC_MESSAGES" + separator + file, languageFolder + file}) {
            wxLogTrace("i18n", "looking for \"%s\"", path);
            if (wxFileName::FileExists(path))
                return path;
        }
    }
    return wxString();
}

bool readCatalogue(const wxString& path, std::vector<unsigned char>& bytes)
{
    wxFFile file(path, "rb");
    const wxFileOffset length = file.IsOpened() ? file.Length() : wxInvalidOffset;
    // wxInvalidOffset is negative, so this covers a failed open as well as an unknown length.
    if (length < 0)
        return false;
    // One byte more than the largest catalogue read, so that a larger one shows.
    bytes.resize(std::min<size_t>(static_cast<size_t>(length), maximumCatalogueSize + 1));
    // Trims to what was really read, or a file that shrank meanwhile would keep a tail of zeros.
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return !file.Error();
}

} // namespace

CheckedCatalogueLoader::CheckedCatalogueLoader(const wxString& catalogueFolder)
{
    m_folders.Add(catalogueFolder);
    // Skips a folder already listed, keeping its earlier place in the order.
    for (const wxString& folder : libraryCatalogueFolders())
        if (m_folders.Index(folder) == wxNOT_FOUND)
            m_folders.Add(folder);
}

wxMsgCatalog* CheckedCatalogueLoader::LoadCatalog(const wxString& domain, const wxString& language)
{
    const wxString path = findCatalogue(m_folders, domain, language);
    if (path.empty())
        return nullptr;
    std::vector<unsigned char> bytes;
    wxString problem;
    if (!readCatalogue(path, bytes))
        problem = _("it cannot be read");
    else if (catalogueIsSound(bytes.data(), bytes.size(), problem)) {
        wxLogTrace("i18n", "using catalogue \"%s\"", path);
        // The buffer only points into bytes, which must outlive this call.
        return wxMsgCatalog::CreateFromData(
            wxScopedCharBuffer::CreateNonOwned(reinterpret_cast<const char*>(bytes.data()), bytes.size()), domain);
    }
    wxLogWarning(_("The catalogue %s is damaged (%s): it is not used, and its texts stay in English."), path,
                 problem);
    return nullptr;
}
