/*
 * Owns the handle of the record file and passes each record to the platform's functions as one
 * finished line.
 */
#include "cli/recordfile.h"

RecordFile::~RecordFile()
{
    if (m_file != -1)
        closeRecordFile(m_file);
}

bool RecordFile::open(const wxString& path, wxString& reason)
{
    m_file = openForAppend(path, reason);
    if (m_file == -1)
        return false;
    m_path = path;
    m_format = recordFormatOf(path);
    return true;
}

bool RecordFile::append(const CardRecord& record, wxString& reason)
{
    const std::string line = recordLine(record, m_format);
    // The line is built before the lock, so threads queue only for the write.
    std::lock_guard<std::mutex> hold(m_lock);
    return appendLocked(m_file, recordHeader(m_format), line, reason);
}
