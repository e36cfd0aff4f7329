#include "station/records/recordfile.h"

#include "card/cancellation.h"

#include <wx/intl.h>

#include <algorithm>
#include <utility>
#include <thread>

namespace {

// Held while the file is locked; gives the lock back however the holder's work ends.
class HeldLock
{
public:
    explicit HeldLock(intptr_t file) : m_file(file) {}
    ~HeldLock() { unlockRecordFile(m_file); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    intptr_t m_file;
};

std::string withoutLineEnd(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

} // namespace

RecordFile::~RecordFile()
{
    if (m_file != -1)
        closeRecordFile(m_file);
}

bool RecordFile::open(const wxString& path, const CancelFlag* cancel, Notice notice, wxString& reason)
{
    m_cancel = cancel;
    m_notice = std::move(notice);
    m_file = openForAppend(path, reason);
    if (m_file == -1)
        return false;
    m_path = path;
    m_format = recordFormatOf(path);
    if (!lock(std::chrono::steady_clock::now(), reason))
        return false;
    const HeldLock held(m_file);
    return startIsOurs(reason);
}

// Records go only where records are: appended to another program's table they would sit
// under columns that mean something else, and appended to any other file (a firmware file
// named by mistake, a wire log) they would spoil it. The first line tells: the CSV header,
// or a JSON Lines record, which starts with its time.
bool RecordFile::startIsOurs(wxString& reason)
{
    int64_t size = 0;
    if (!recordFileSize(m_file, size, reason))
        return false;
    if (size == 0)
        return true;
    const bool csv = m_format == RecordFormat::csv;
    const std::string expected = csv ? withoutLineEnd(recordHeader(m_format)) : std::string("{\"time\":");
    const std::string earlier = withoutLineEnd(recordHeader(m_format, RecordColumns::earlier));
    // A spreadsheet that saved the file may have put a byte order mark in front.
    const std::string mark = "\xEF\xBB\xBF";
    std::string start;
    if (!readRecordFile(m_file, 0, mark.size() + expected.size() + 2, start, reason))
        return false;
    if (csv && start.compare(0, mark.size(), mark) == 0)
        start.erase(0, mark.size());
    const size_t end = start.find('\n');
    const bool wholeLine = end != std::string::npos || static_cast<int64_t>(start.size()) == size;
    const std::string first = withoutLineEnd(start.substr(0, end));
    // A table of an earlier version goes on in its own columns: a spreadsheet or a
    // database import that reads it expects every row to have as many as its header.
    if (csv && wholeLine && first == earlier) {
        m_columns = RecordColumns::earlier;
        if (m_notice)
            m_notice(wxString::Format(_("The record file %s has the columns of an earlier version, and its records "
                                        "go on without the new ones: start a new record file to record id, run, "
                                        "operator, order and fileSha256."),
                                      m_path));
        return true;
    }
    const bool ours = csv ? wholeLine && first == expected : start.compare(0, expected.size(), expected) == 0;
    if (ours)
        return true;
    reason = csv ? _("its first line is not the header of this program's records")
                 : _("its first line is not a record of this program");
    return false;
}

bool RecordFile::lock(std::chrono::steady_clock::time_point start, wxString& reason)
{
    const bool interruptedBefore = cancelRequested(m_cancel);
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        switch (tryLockRecordFile(m_file, reason)) {
        case LockAttempt::locked:
            m_toldWaiting = false;
            return true;
        case LockAttempt::failed: return false;
        case LockAttempt::busy: break;
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        const auto holder = [this] {
            const wxString found = recordFileLockHolder(m_file);
            return found.empty() ? wxString(_("another program")) : found;
        };
        if (!interruptedBefore && cancelRequested(m_cancel)) {
            reason = wxString::Format(_("the wait for its lock, held by %s, was interrupted"), holder());
            return false;
        }
        if (waited >= lockPatience) {
            reason = wxString::Format(_("%s has held it locked for %d s"), holder(), int(lockPatience.count()));
            return false;
        }
        if (!m_toldWaiting && waited >= lockNotice) {
            m_toldWaiting = true;
            if (m_notice)
                m_notice(wxString::Format(_("The record file %s is locked by %s: waiting for it, %d s at most."),
                                          m_path, holder(), int(lockPatience.count())));
        }
        // Short at first, as another run holds the lock only for one record's write.
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

bool RecordFile::append(const CardRecord& record, wxString& reason)
{
    // Cards that end together wait for the same lock side by side, not one after another.
    const auto start = std::chrono::steady_clock::now();
    const std::string line = recordLine(record, m_format, m_columns);
    std::lock_guard<std::mutex> hold(m_lock);
    if (!lock(start, reason))
        return false;
    const HeldLock held(m_file);
    int64_t size = 0;
    if (!recordFileSize(m_file, size, reason))
        return false;
    std::string text;
    if (size == 0) {
        text = recordHeader(m_format, m_columns);
    } else {
        std::string last;
        if (!readRecordFile(m_file, size - 1, 1, last, reason))
            return false;
        if (last != "\n")
            text = m_format == RecordFormat::csv ? "\r\n" : "\n";
    }
    return appendRecordText(m_file, size, text + line, reason);
}
