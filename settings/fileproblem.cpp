/*
 * Turns an errno value into a short translated reason to show the user; values without a case of
 * their own get the C library's strerror text as it is.
 */
#include "settings/fileproblem.h"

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
// Windows has no disk quotas in errno terms.
#ifdef EDQUOT
    case EDQUOT:
#endif
        return _("the disk is full");
    case EISDIR: return _("it is a folder");
    default: return wxString(std::strerror(error));
    }
}
