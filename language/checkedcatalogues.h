#pragma once
// The library's loader of catalogues, with each file checked before the library reads it
// (cataloguecheck.h): a damaged catalogue is skipped with a warning, and its texts stay as
// the program writes them, in English. It looks where the library's own loader looks, in
// the same order: the program's catalogue folder, then the library's places
// (librarycataloguefolders()), in each <language>/LC_MESSAGES/<domain>.mo and then
// <language>/<domain>.mo; the library asks for each form of the language in turn (it_IT,
// then it). It serves the program's catalogue and the library's own (wxstd) alike.

#include <wx/arrstr.h>
#include <wx/translation.h>

class CheckedCatalogueLoader : public wxFileTranslationsLoader
{
public:
    explicit CheckedCatalogueLoader(const wxString& catalogueFolder);

    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& language) override;

private:
    wxArrayString m_folders;
};

// The folders the library looks in after those the program names (per platform).
wxArrayString libraryCatalogueFolders();
