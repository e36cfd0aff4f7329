#pragma once
// The file-system facts and operations of the command line whose calls differ between
// platforms; platformfiles_posix.cpp holds this platform's.

#include <wx/string.h>

#include <cstdint>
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
// created exclusively (never through a link someone placed there) with the permissions a
// new file gets, and renames it over path, so that no half file is ever left there.
// 0, or the errno of the step that failed (nothing is left behind then).
int replaceFile(const wxString& path, const std::vector<uint8_t>& bytes);
