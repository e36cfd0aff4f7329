/*
 * Words the message for a path that cannot serve as a firmware file, by the kind of thing found
 * there.
 */
#include "cli/commands/firmwarefilename.h"

#include "cli/platformfiles.h"

#include <wx/intl.h>

wxString notAFileMessage(const wxString& path)
{
    const PathKind kind = pathKind(path);
    if (kind == PathKind::absent)
        return wxString::Format(_("%s: no such file"), path);
    if (kind == PathKind::folder)
        return wxString::Format(_("%s is a folder, not a firmware file"), path);
    // Everything neither absent nor a folder ends here, so call this only for a path already known
    // to be no regular file.
    return wxString::Format(_("%s is not a regular file, not a firmware file"), path);
}
