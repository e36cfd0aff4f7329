#pragma once
// The record file of --record: opened once before any card is touched, appended to by every
// card of the run from its own thread, and by other runs on the same station at the same
// time. A record never interleaves with another and never stays half written: each is one
// write of the whole line to a file opened for appending, made while the file is locked
// (fcntl and flock on POSIX, LockFileEx on Windows; a mutex among the threads of this run,
// whom the fcntl lock does not tell apart), and flushed to disk before append answers. The
// header row is written with the first record of an empty file, and a record always starts
// a line of its own, also after a last line someone left without its line break.
//
// A lock that another program holds is waited for at most lockPatience (the cards of a run
// that end together wait side by side, so at most that in all); after lockNotice the notice
// says once who holds it (where the system tells), and a stop asked for (Ctrl-C, SIGTERM,
// the window's Stop) ends the wait. A wait that started after the stop runs its course: the
// record of the stopped card is still wanted.

#include "station/records/cardrecord.h"

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

constexpr std::chrono::seconds lockPatience{10};
constexpr std::chrono::seconds lockNotice{1};

class CancelFlag;

class RecordFile
{
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens path for appending, creating it, and checks it under its lock. False with the
    // reason when it cannot be opened, is no regular file (a FIFO or device is refused at
    // once, never waited for), stays locked past lockPatience, or holds something other
    // than this program's records: a CSV file whose first line is not its header (or the
    // earlier version's, whose columns it then keeps, said once through the notice), another
    // file whose first line is not one of its JSON Lines records.
    // The notice, which may be called from any thread, is said in the user's words where the
    // front end says such things; cancel may be null.
    using Notice = std::function<void(const wxString&)>;
    bool open(const wxString& path, const CancelFlag* cancel, Notice notice, wxString& reason);
    const wxString& path() const { return m_path; }
    // Appends the record; false with the reason (a full disk, a lock never released) when
    // it could not be written whole. Safe to call from several threads at once.
    bool append(const CardRecord& record, wxString& reason);

private:
    // Waits for the file's lock, the patience counted from start; said once for the cards
    // that wait together.
    bool lock(std::chrono::steady_clock::time_point start, wxString& reason);
    bool startIsOurs(wxString& reason);

    std::mutex m_lock;
    wxString m_path;
    RecordFormat m_format = RecordFormat::jsonLines;
    RecordColumns m_columns = RecordColumns::all;
    intptr_t m_file = -1;
    bool m_toldWaiting = false; // under m_lock
    const CancelFlag* m_cancel = nullptr;
    Notice m_notice;
};

// The platform's part (recordfile_posix.cpp, recordfile_win32.cpp), on the file openForAppend
// answers (-1 with the reason). The reasons are in the interface language.
intptr_t openForAppend(const wxString& path, wxString& reason);
enum class LockAttempt { locked, busy, failed };
// Takes the whole file's lock without waiting.
LockAttempt tryLockRecordFile(intptr_t file, wxString& reason);
void unlockRecordFile(intptr_t file);
// The program that holds the file's lock, "name (process N)", or empty where that cannot be
// seen.
wxString recordFileLockHolder(intptr_t file);
bool recordFileSize(intptr_t file, int64_t& size, wxString& reason);
// Up to length bytes from offset; fewer at the end of the file.
bool readRecordFile(intptr_t file, int64_t offset, size_t length, std::string& bytes, wxString& reason);
// Appends text in one write and flushes it to disk. A write that fell short is cut back to
// size where the system allows, so that no part of a line stays.
bool appendRecordText(intptr_t file, int64_t size, const std::string& text, wxString& reason);
void closeRecordFile(intptr_t file);
