#include "station/records/recordfile.h"

#include <wx/intl.h>
#include <wx/log.h>

#include <windows.h>

namespace {

wxString systemReason(DWORD error)
{
    return wxSysErrorMsgStr(error);
}

HANDLE handleOf(intptr_t file)
{
    return reinterpret_cast<HANDLE>(file);
}

} // namespace

intptr_t openForAppend(const wxString& path, wxString& reason)
{
    // FILE_APPEND_DATA without FILE_WRITE_DATA: every write goes to the end of the file,
    // also when another run appended in between. Reading is for the CSV header and the
    // last line break, and because a lock needs read or write access, and appending alone
    // is neither. A pipe's name opens without waiting and is refused by its type.
    const HANDLE file = CreateFileW(path.wc_str(), FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = systemReason(GetLastError());
        return -1;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        reason = _("it is not a regular file");
        CloseHandle(file);
        return -1;
    }
    return reinterpret_cast<intptr_t>(file);
}

LockAttempt tryLockRecordFile(intptr_t file, wxString& reason)
{
    OVERLAPPED whole{};
    if (LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole))
        return LockAttempt::locked;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return LockAttempt::busy;
    reason = systemReason(error);
    return LockAttempt::failed;
}

void unlockRecordFile(intptr_t file)
{
    OVERLAPPED whole{};
    UnlockFileEx(handleOf(file), 0, MAXDWORD, MAXDWORD, &whole);
}

// Windows tells an ordinary program nothing about who holds a byte-range lock.
wxString recordFileLockHolder(intptr_t)
{
    return wxString();
}

bool recordFileSize(intptr_t file, int64_t& size, wxString& reason)
{
    LARGE_INTEGER length{};
    if (!GetFileSizeEx(handleOf(file), &length)) {
        reason = systemReason(GetLastError());
        return false;
    }
    size = length.QuadPart;
    return true;
}

bool readRecordFile(intptr_t file, int64_t offset, size_t length, std::string& bytes, wxString& reason)
{
    bytes.assign(length, '\0');
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(handleOf(file), bytes.data(), static_cast<DWORD>(length), &got, &at)
        && GetLastError() != ERROR_HANDLE_EOF) {
        reason = systemReason(GetLastError());
        return false;
    }
    bytes.resize(got);
    return true;
}

// The handle may only append, so a short write cannot be cut back here.
bool appendRecordText(intptr_t file, int64_t, const std::string& text, wxString& reason)
{
    DWORD done = 0;
    if (!WriteFile(handleOf(file), text.data(), static_cast<DWORD>(text.size()), &done, nullptr)
        || done != text.size()) {
        reason = systemReason(GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_DISK_FULL);
        return false;
    }
    if (!FlushFileBuffers(handleOf(file))) {
        reason = systemReason(GetLastError());
        return false;
    }
    return true;
}

void closeRecordFile(intptr_t file)
{
    CloseHandle(handleOf(file));
}
