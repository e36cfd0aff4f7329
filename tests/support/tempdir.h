#pragma once
// A private folder for one test, removed with everything in it at the end.
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdlib>
#include <string>

class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/varnocfg-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? wxString(made) : wxString();
    }
    ~TempDir() { wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const wxString& path() const { return m_path; }
    wxString file(const wxString& name) const { return m_path + "/" + name; }

private:
    wxString m_path;
};
