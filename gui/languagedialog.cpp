#include "gui/languagedialog.h"

#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

constexpr int kMostRowsShown = 10;
constexpr int kRowPadding = 6;
// GTK draws a frame of a pixel on each side inside the size of the list, which the library
// counts as client area; the list gets a little more than that on top of its rows.
constexpr int kFrameAllowance = 4;

// Where the first row starts and how tall a row is, in the list's client coordinates, found
// by asking the list which entry lies under each line. The library sizes its lists from
// the font alone, a guess that the GTK theme's row padding beats: three entries got room
// for two and a half. Both are 0 until the list has been laid out on the screen.
struct Rows
{
    int top = 0;
    int height = 0;
};

Rows measureRows(const wxListBoxBase* list)
{
    Rows rows;
    const int clientHeight = list->GetClientSize().y;
    int y = 0;
    while (y < clientHeight && list->HitTest(wxPoint(2, y)) != 0)
        ++y;
    rows.top = y;
    while (y < clientHeight && list->HitTest(wxPoint(2, y)) == 0)
        ++y;
    if (y < clientHeight && list->HitTest(wxPoint(2, y)) == 1)
        rows.height = y - rows.top;
    return rows;
}

}  // namespace

LanguageDialog::LanguageDialog(const wxArrayString& languageNames)
{
    // Created here rather than through the base constructor, so that CreateList below is
    // the one called.
    Create(nullptr, _("Select the language"), _("Language"), languageNames);
    // A first guess from the font, before anything is on the screen: GTK's default theme
    // pads each row by 6 pixels. Guessed short, the list would also show a scroll bar too
    // short for its own parts, which GTK warns about.
    fitRows(m_listbox->GetCharHeight() + kRowPadding, 0);
    // The true height of a row is known once the list is on the screen.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && !m_measured)
            CallAfter(&LanguageDialog::measureAndFitRows);
    });
}

wxListBoxBase* LanguageDialog::CreateList(int n, const wxString* choices, long)
{
    // The library's default shows the scroll bar even when every entry fits.
    return wxSingleChoiceDialog::CreateList(n, choices, wxLB_SINGLE | wxLB_NEEDED_SB);
}

void LanguageDialog::fitRows(int rowHeight, int top)
{
    const int rows = std::min<int>(static_cast<int>(m_listbox->GetCount()), kMostRowsShown);
    if (rows == 0)
        return;
    const int frame = m_listbox->GetSize().y - m_listbox->GetClientSize().y + kFrameAllowance;
    const int height = frame + top + rows * rowHeight;
    if (height == m_listbox->GetSize().y)
        return;
    m_listbox->SetMinSize(wxSize(-1, height));
    GetSizer()->SetSizeHints(this);
    Fit();
    Centre(wxBOTH);
}

void LanguageDialog::measureAndFitRows()
{
    const Rows rows = measureRows(m_listbox);
    if (rows.height <= 0)
        return;
    m_measured = true;
    fitRows(rows.height, rows.top);
}

int chooseLanguage(const wxArrayString& languageNames)
{
    // wxGetSingleChoiceIndex, but it preselects the first entry even in an empty list
    // (no system language the library can name, no catalogue), where the library asserts.
    LanguageDialog dialog(languageNames);
    if (!languageNames.empty())
        dialog.SetSelection(0);
    // OK on an empty list answers -1 as well: there was nothing to choose.
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
}
