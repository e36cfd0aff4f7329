/*
 * Does the record file's work with Win32 handles, carried as intptr_t so that the shared header
 * needs no Windows types. An append locks the file, reads its size, writes, flushes and unlocks,
 * and reports the first error only after unlocking.
 */
#include "cli/recordfile.h"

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
    // also when another run appended in between. Reading is asked for only because a lock
    // needs read or write access, and appending alone is neither.
    const HANDLE file = CreateFileW(path.wc_str(), FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = systemReason(GetLastError());
        return -1;
    }
    // Consoles, pipes and serial ports open through CreateFileW as well; only disk files are
    // accepted.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        reason = systemReason(ERROR_INVALID_PARAMETER);
        CloseHandle(file);
        return -1;
    }
    return reinterpret_cast<intptr_t>(file);
}

bool appendLocked(intptr_t handle, const std::string& header, const std::string& line, wxString& reason)
{
    const HANDLE file = handleOf(handle);
    // The zeroed offset and the two MAXDWORD lengths make the lock cover the file from its first
    // byte, past any end it may grow to. Without LOCKFILE_FAIL_IMMEDIATELY the call waits for
    // another run's lock.
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        reason = systemReason(GetLastError());
        return false;
    }
    LARGE_INTEGER size{};
    bool written = GetFileSizeEx(file, &size);
    // Each error is taken right after its call, because UnlockFileEx below may change the last
    // error.
    DWORD error = written ? ERROR_SUCCESS : GetLastError();
    if (written) {
        const std::string text = (size.QuadPart == 0 ? header : std::string()) + line;
        DWORD done = 0;
        written = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &done, nullptr)
                  && done == text.size();
        if (!written)
            error = GetLastError() != ERROR_SUCCESS ? GetLastError() : ERROR_DISK_FULL;
        else if (!FlushFileBuffers(file)) {
            written = false;
            error = GetLastError();
        }
    }
    // Reached on success and failure alike, with the same range that was locked.
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    if (!written)
        reason = systemReason(error);
    return written;
}

void closeRecordFile(intptr_t file)
{
    CloseHandle(handleOf(file));
}
