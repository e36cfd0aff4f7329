#pragma once
// The file-system facts and operations of the command line whose calls differ between
// platforms; platformfiles_posix.cpp holds this platform's.

#include <wx/string.h>

#include <cstdint>
#include <cstdio>
#include <vector>

enum class PathKind
{
    absent,
    regular, // a regular file, also through a symbolic link
    folder,
    other,   // a device, terminal, FIFO or socket
};

PathKind pathKind(const wxString& path);

// Whether two paths name the same file: the same file system object when both exist,
// otherwise the same path once the folders' links are resolved (an output not made yet).
bool sameFile(const wxString& first, const wxString& second);

// Writes the bytes to a new temporary file of a random name in the folder of path,
// created exclusively (never through a link someone placed there) with the permissions of
// the file it replaces (on POSIX; a new file gets those a new file gets), and renames it
// over path, so that no half file is ever left there.
// 0, or the errno of the step that failed (nothing is left behind then).
int replaceFile(const wxString& path, const std::vector<uint8_t>& bytes);

enum class AppendOpening
{
    opened,
    link,       // a symbolic link (a reparse point on Windows) stands at the path
    notRegular, // a device, terminal, FIFO, socket or folder
    failed,
};

struct AppendFile
{
    AppendOpening result = AppendOpening::failed;
    std::FILE* file = nullptr; // with opened: the stream, "a+", its reading at the start
    int error = 0;             // with failed: the errno
};

// Opens path for appending and reading, creating it when absent, for a log that belongs in
// a plain file and nowhere else. A link at the path is refused, never followed, and so is
// what is no regular file: unopened when it stands there beforehand (opening a serial port
// toggles its lines), and judged on what was opened, not on the name, when it is swapped in
// at that moment (opened without waiting for a FIFO's other end, never as a controlling
// terminal).
AppendFile openToAppend(const wxString& path);
