#pragma once
// For the tests that go through the port dialog under wxTEST_DIALOG.
#include "gui/dlgSetupCOMClass.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/testing.h>

#include <functional>
#include <vector>

// Answers the port dialog the way a technician would: lets it fill its list, hands the
// list to the test, then ends with what the test chose (OK) or 0 (Cancel).
class AnswerPortDialog : public wxExpectModalBase<dlgSetupCOMClass>
{
public:
    using Inspect = std::function<void(wxChoice&, std::vector<wxString>&)>;
    AnswerPortDialog(bool ok, Inspect inspect) : m_ok(ok), m_inspect(std::move(inspect)) {}

protected:
    int OnInvoked(dlgSetupCOMClass* dialog) const override
    {
        dialog->InitDialog();
        auto* choice = dynamic_cast<wxChoice*>(wxWindow::FindWindowByName("choice", dialog));
        EXPECT_NE(choice, nullptr);
        if (!choice)
            return 0;
        std::vector<wxString> entries;
        for (unsigned i = 0; i < choice->GetCount(); ++i)
            entries.push_back(choice->GetString(i));
        m_inspect(*choice, entries);
        return m_ok ? dialog->chosenPort() : 0;
    }

private:
    bool m_ok;
    Inspect m_inspect;
};
