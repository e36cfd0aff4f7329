#include "settings/settingsfaults.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/thread.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

class SettingsFaultReport::Gathering : public wxLog
{
public:
    // Each kind of report, in the order of its first one.
    struct Kind
    {
        wxLogLevel level;
        wxString first;
        wxLogRecordInfo info;
        size_t count;
    };

    const std::vector<Kind>& kinds() const { return m_kinds; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override
    {
        for (Kind& kind : m_kinds) {
            if (kind.level == level && kind.info.line == info.line && sameFile(kind.info.filename, info.filename)) {
                ++kind.count;
                return;
            }
        }
        m_kinds.push_back({level, message, info, 1});
    }

private:
    static bool sameFile(const char* one, const char* other)
    {
        return one == other || (one && other && std::strcmp(one, other) == 0);
    }

    std::vector<Kind> m_kinds;
};

namespace {

// Whether the file is as it was when it was last reported in this run: the same size and
// time of change.
bool reportedBefore(const wxString& settingsPath)
{
    static std::mutex guard;
    static std::map<wxString, wxString> reported; // each file's state when it was reported
    const wxFileName file(settingsPath);
    wxString state = file.GetSize().ToString();
    if (file.FileExists())
        state << "|" << file.GetModificationTime().GetValue().ToString();
    const std::lock_guard<std::mutex> lock(guard);
    wxString& last = reported[settingsPath];
    if (last == state)
        return true;
    last = state;
    return false;
}

} // namespace

SettingsFaultReport::SettingsFaultReport(const wxString& settingsPath)
    : m_gathering(reportedBefore(settingsPath) ? nullptr : new Gathering), m_previous(nullptr), m_wasLogging(true)
{
    if (!m_gathering) {
        m_wasLogging = wxLog::EnableLogging(false);
        return;
    }
    // The main thread has no target of its own; another thread's reports reach its own
    // target only, or wait for the main thread.
    m_previous = wxThread::IsMain() ? wxLog::SetActiveTarget(m_gathering) : wxLog::SetThreadActiveTarget(m_gathering);
}

SettingsFaultReport::~SettingsFaultReport()
{
    if (!m_gathering) {
        wxLog::EnableLogging(m_wasLogging);
        return;
    }
    if (wxThread::IsMain())
        wxLog::SetActiveTarget(m_previous);
    else
        wxLog::SetThreadActiveTarget(m_previous);
    for (const Gathering::Kind& kind : m_gathering->kinds()) {
        wxString message = kind.first;
        if (kind.count > 1)
            message << " "
                    << wxString::Format(wxPLURAL("The same fault is on %zu more line.",
                                                 "The same fault is on %zu more lines.", kind.count - 1),
                                        kind.count - 1);
        // The place only: the message already ends with the system's error, which the
        // library would add once more from the original record.
        wxLog::OnLog(kind.level, message,
                     wxLogRecordInfo(kind.info.filename, kind.info.line, kind.info.func, kind.info.component));
    }
    delete m_gathering;
}
