#pragma once
// The record file of --record: opened once before any card is touched, appended to by every
// card of the run from its own thread, and by other runs on the same station at the same
// time. A record never interleaves with another and never stays half written: each is one
// write of the whole line to a file opened for appending, made while the file is locked
// (fcntl on POSIX, LockFileEx on Windows; a mutex among the threads of this run, whom the
// fcntl lock does not tell apart), and flushed to disk before append answers. The header
// row is written with the first record of an empty file, under the same lock.

#include "cli/cardrecord.h"

#include <wx/string.h>

#include <cstdint>
#include <mutex>
#include <string>

class RecordFile
{
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens path for appending, creating it. False with the system's reason when it cannot
    // be opened or is no regular file.
    bool open(const wxString& path, wxString& reason);
    const wxString& path() const { return m_path; }
    // Appends the record; false with the system's reason (a full disk) when it could not
    // be written whole. Safe to call from several threads at once.
    bool append(const CardRecord& record, wxString& reason);

private:
    std::mutex m_lock;
    wxString m_path;
    RecordFormat m_format = RecordFormat::jsonLines;
    intptr_t m_file = -1;
};

// The platform's part (recordfile_posix.cpp, recordfile_win32.cpp). openForAppend answers -1
// with the reason; appendLocked writes header first when the file is empty.
intptr_t openForAppend(const wxString& path, wxString& reason);
bool appendLocked(intptr_t file, const std::string& header, const std::string& line, wxString& reason);
void closeRecordFile(intptr_t file);
