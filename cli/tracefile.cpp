#include "cli/tracefile.h"

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/output.h"
#include "cli/platformfiles.h"
#include "serial/wirelog.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstring>

int startTrace(CliContext& context, const std::vector<wxString>& commandFiles)
{
    const wxString& path = context.options.traceFile;
    if (path.empty())
        return exitSuccess;

    if (const PathKind kind = pathKind(path); kind != PathKind::absent && kind != PathKind::regular) {
        reportError(wxString::Format(_("--trace %s is not a regular file: the wire log is written to files only."),
                                     path));
        return exitUsage;
    }
    for (const wxString& file : commandFiles) {
        if (!file.empty() && file != "-" && sameFile(path, file)) {
            reportError(wxString::Format(_("--trace %s is a file of the command: the wire log would overwrite it."),
                                         path));
            return exitUsage;
        }
    }

    auto log = std::make_unique<WireLog>();
    log->onFirstFailure([path](int error) {
        reportError(wxString::Format(_("Cannot write the trace file %s: %s"), path, wxString(std::strerror(error)))
                    + " " + _("The run goes on without the rest of the wire log."));
    });
    if (!log->open(path)) {
        reportError(wxString::Format(_("Cannot write the trace file %s: %s"), path, wxString(std::strerror(errno))));
        return exitFile;
    }
    context.trace = log.get();
    context.wireLog = std::move(log);
    return exitSuccess;
}
