/*
 * Turns an errno value or the kind of a path into one line for the user; both functions return the
 * text and print nothing.
 */
#include "cli/fileproblem.h"

#include "cli/platformfiles.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstring>

wxString fileProblem(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return _("the folder does not exist");
    case EACCES:
    case EPERM: return _("permission denied");
    case EROFS: return _("the file system is read-only");
    case ENOSPC:
    case EDQUOT: return _("the disk is full");
    case EISDIR: return _("it is a folder");
    // Codes without a case of their own get the C library's text.
    default: return wxString(std::strerror(error));
    }
}

wxString notAFileMessage(const wxString& path)
{
    // Looked up when the message is built, so it describes the path as it is at that moment.
    const PathKind kind = pathKind(path);
    if (kind == PathKind::absent)
        return wxString::Format(_("%s: no such file"), path);
    if (kind == PathKind::folder)
        return wxString::Format(_("%s is a folder, not a firmware file"), path);
    return wxString::Format(_("%s is not a regular file, not a firmware file"), path);
}
