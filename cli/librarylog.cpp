/*
 * Sends wxLog messages to the program's error output, for the process or for one thread.
 */
#include "cli/librarylog.h"

#include "cli/printing/output.h"

#include <wx/log.h>

namespace {

class LibraryLog : public wxLog
{
protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        // Lower levels are graver; status, info and debug messages are dropped.
        if (level <= wxLOG_Message)
            reportError(message);
    }
};

} // namespace

void reportLibraryMessagesAsErrors()
{
    delete wxLog::SetActiveTarget(new LibraryLog);
}

ThreadLibraryLog::ThreadLibraryLog()
{
    delete wxLog::SetThreadActiveTarget(new LibraryLog);
}

ThreadLibraryLog::~ThreadLibraryLog()
{
    // Null returns the thread to the shared target.
    delete wxLog::SetThreadActiveTarget(nullptr);
}
