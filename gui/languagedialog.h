#pragma once
// The language question: the library's single-choice dialog, with a list that shows every
// language offered, up to ten lines, and scrolls only beyond them.
#include <wx/choicdlg.h>

class LanguageDialog : public wxSingleChoiceDialog
{
public:
    explicit LanguageDialog(const wxArrayString& languageNames);

protected:
    wxListBoxBase* CreateList(int n, const wxString* choices, long styleLbox) override;

private:
    // Gives the list room for every entry, up to ten, at the given row height below the
    // given top margin.
    void fitRows(int rowHeight, int top);
    void measureAndFitRows();

    bool m_measured = false;
};

// The language question as the program asks it: the first entry preselected; the index
// chosen, or -1 when it was cancelled or had nothing to offer. A LanguageChooser.
int chooseLanguage(const wxArrayString& languageNames);
