#pragma once
// The library's reports of a broken settings file, said once for each kind of fault.
//
// wxFileConfig reports every line it cannot read, and the programs open the file afresh for
// every access: a file of half a million bad lines would print a million lines (a disk that
// filled up with one repeated line, a binary file saved under the name). While the scope
// lives, what the library reports on this thread is gathered by the place in the library
// that reported it; at its end each kind is reported once, as the first of them said it,
// with how many more lines have the same fault. A file already reported (same path, size
// and time) is not reported again at a later access.

#include <wx/string.h>

class wxLog;

class SettingsFaultReport
{
public:
    explicit SettingsFaultReport(const wxString& settingsPath);
    ~SettingsFaultReport();
    SettingsFaultReport(const SettingsFaultReport&) = delete;
    SettingsFaultReport& operator=(const SettingsFaultReport&) = delete;

private:
    class Gathering;

    Gathering* m_gathering; // null when the file was reported before: its reports are dropped
    wxLog* m_previous;
    bool m_wasLogging;
};
