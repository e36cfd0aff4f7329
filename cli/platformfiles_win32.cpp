#include "cli/platformfiles.h"

#include <wx/filename.h>

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>

namespace {

HANDLE openForQuery(const wxString& path)
{
    // Access 0 asks for the file's attributes and not its data, and the full sharing lets others
    // keep it open. FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder. The caller closes the
    // handle.
    return CreateFileW(path.wc_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool identity(const wxString& path, BY_HANDLE_FILE_INFORMATION& info)
{
    const HANDLE file = openForQuery(path);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return known;
}

wxString normalised(const wxString& path)
{
    wxFileName name(path);
    // Makes the path absolute, removes dots and expands short 8.3 names. Lower case is used
    // because Windows names normally ignore case.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG);
    return name.GetFullPath().Lower();
}

// The errno that the callers' messages know for the usual Windows failures.
int errnoFor(DWORD error)
{
    // Codes not listed become EIO, so a failure is never returned as 0.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
    }
}

} // namespace

PathKind pathKind(const wxString& path)
{
    const DWORD attributes = GetFileAttributesW(path.wc_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::absent;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return PathKind::folder;
    // Device names (NUL, CON, COM5) answer attributes too; only a file on a disk is regular.
    const HANDLE file = openForQuery(path);
    // A file that cannot be opened even for a query counts as other, not as regular.
    const bool onDisk = file != INVALID_HANDLE_VALUE && GetFileType(file) == FILE_TYPE_DISK;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return onDisk ? PathKind::regular : PathKind::other;
}

bool sameFile(const wxString& first, const wxString& second)
{
    BY_HANDLE_FILE_INFORMATION a{};
    BY_HANDLE_FILE_INFORMATION b{};
    // The index is a 64-bit number in two halves and is unique only within its volume, so all
    // three values must agree.
    if (identity(first, a) && identity(second, b))
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
               && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    return normalised(first) == normalised(second);
}

int replaceFile(const wxString& path, const std::vector<uint8_t>& bytes)
{
    wxFileName name(path);
    name.MakeAbsolute();
    // Created exclusively under a name of its own in the output's folder, then moved over
    // the output in one step.
    const wxString partial = wxFileName::CreateTempFileName(name.GetPath() + "\\." + name.GetFullName());
    if (partial.empty())
        return errnoFor(GetLastError());
    // The temporary file exists already, so it is opened to be emptied. Sharing 0 keeps other
    // programs out while it is written.
    const HANDLE file = CreateFileW(partial.wc_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    bool done = file != INVALID_HANDLE_VALUE
                && WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                && written == bytes.size() && FlushFileBuffers(file);
    // Read before CloseHandle and DeleteFileW, which can replace the thread's last error.
    int problem = done ? 0 : errnoFor(GetLastError());
    // Closed whether or not the write succeeded, and before the move, which the unshared handle
    // would block. An earlier problem is kept over one from closing.
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && done) {
        problem = errnoFor(GetLastError());
        done = false;
    }
    // MOVEFILE_WRITE_THROUGH makes the call return only when the move has reached the disk.
    if (done && !MoveFileExW(partial.wc_str(), path.wc_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        problem = errnoFor(GetLastError());
        done = false;
    }
    if (!done)
        DeleteFileW(partial.wc_str());
    return problem;
}

AppendFile openToAppend(const wxString& path)
{
    AppendFile opened;
    if (const PathKind kind = pathKind(path); kind == PathKind::folder || kind == PathKind::other) {
        opened.result = AppendOpening::notRegular;
        return opened;
    }
    const DWORD attributes = GetFileAttributesW(path.wc_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        opened.result = AppendOpening::link;
        return opened;
    }
    // The reparse point itself is opened, never what it points to; appending alone is no
    // access a read of the first line can use, hence FILE_READ_DATA.
    const HANDLE file = CreateFileW(path.wc_str(), FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        opened.error = errnoFor(GetLastError());
        return opened;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
        opened.result = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? AppendOpening::link
                                                                               : AppendOpening::notRegular;
        CloseHandle(file);
        return opened;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND);
    if (fd < 0) {
        opened.error = EIO;
        CloseHandle(file);
        return opened;
    }
    opened.file = _fdopen(fd, "a+");
    if (!opened.file) {
        opened.error = errno;
        _close(fd);
        return opened;
    }
    opened.result = AppendOpening::opened;
    return opened;
}
