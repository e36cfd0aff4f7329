#pragma once
// A program folder of its own for each test: locales/ with the catalogues the build
// compiled (copied under the test program's name, as the program's catalogue is named
// after the program), the settings file, and a LanguageManager set up as start-up does.
#include "gui/languagedialog.h"
#include "language/languagemanager.h"
#include "settings/installation.h"
#include "settings/settingsfile.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <memory>
#include <string>
#include <vector>

inline std::string str(const wxString& s)
{
    return std::string(s.utf8_str());
}

class LanguageFixture : public ::testing::Test
{
protected:
    // The program folder of the test, its catalogue named after the test program.
    Installation installation() const { return installationIn(m_dir.path(), wxTheApp->GetAppName()); }
    wxString catalogueFolder() const { return installation().catalogueFolder; }
    wxString settingsPath() const { return installation().settingsPath; }
    static wxString catalogueFile() { return wxTheApp->GetAppName() + ".mo"; }

    void addFolder(const wxString& folder) const
    {
        wxFileName::Mkdir(catalogueFolder() + "/" + folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }

    // locales/<folder>/<file>: a copy of the built catalogue of `language`.
    void addCatalogue(const wxString& folder, const wxString& language,
                      const wxString& file = catalogueFile()) const
    {
        addFolder(folder);
        ASSERT_TRUE(wxCopyFile(wxString(VARNOCFG_CATALOGUE_DIR) + "/" + language + "/varnocfg.mo",
                               catalogueFolder() + "/" + folder + "/" + file));
    }

    void storeLanguage(const wxString& value) const
    {
        std::unique_ptr<wxFileConfig> settings(openSettingsFile(settingsPath()));
        settings->Write("/UserInterface/Language", value);
    }

    // The stored number as written in the file; empty when the key is missing.
    wxString storedLanguage() const
    {
        std::unique_ptr<wxFileConfig> settings(openSettingsFile(settingsPath()));
        return settings->Read("/UserInterface/Language", wxString());
    }

    // As start-up makes it, asking through the program's dialog.
    std::unique_ptr<LanguageManager> newManager() const
    {
        return std::make_unique<LanguageManager>(installation(), chooseLanguage);
    }

    TempDir m_dir;
};

// Expects the language dialog with the given caption, message and entries (the first one
// preselected), and chooses `choose`, or cancels when it is empty. Use in wxTEST_DIALOG.
class ExpectLanguageChoice : public wxExpectModalBase<wxSingleChoiceDialog, ExpectLanguageChoice>
{
public:
    ExpectLanguageChoice(std::vector<std::string> offered, std::string choose,
                         std::string caption = "Language", std::string message = "Select the language")
        : m_offered(std::move(offered)), m_choose(std::move(choose)), m_caption(std::move(caption)),
          m_message(std::move(message))
    {
    }

protected:
    int OnInvoked(wxSingleChoiceDialog* dialog) const override
    {
        EXPECT_EQ(str(dialog->GetTitle()), m_caption);
        std::vector<std::string> shown;
        std::string message;
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* list = dynamic_cast<wxListBox*>(child))
                for (const wxString& entry : list->GetStrings())
                    shown.push_back(str(entry));
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                message += str(text->GetLabel());
        }
        EXPECT_EQ(shown, m_offered);
        EXPECT_EQ(message, m_message);
        EXPECT_EQ(dialog->GetSelection(), m_offered.empty() ? -1 : 0) << "first entry preselected";
        if (m_choose.empty())
            return wxID_CANCEL;
        for (size_t i = 0; i < m_offered.size(); ++i)
            if (m_offered[i] == m_choose) {
                dialog->SetSelection(static_cast<int>(i));
                return wxID_OK;
            }
        ADD_FAILURE() << m_choose << " is not offered";
        return wxID_CANCEL;
    }

private:
    std::vector<std::string> m_offered;
    std::string m_choose;
    std::string m_caption;
    std::string m_message;
};
