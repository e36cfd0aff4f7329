/*
 * Checks the --trace path, opens the wire log and points context.trace at it. A run with a shared
 * trace opens one log for all its ports and gives each context its own PortWireLog on it;
 * otherwise the context owns the log alone. Both checks come before the opening, so a refused path
 * is left untouched.
 */
#include "cli/tracefile.h"

#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/output.h"
#include "cli/platformfiles.h"
#include "serial/wirelog.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstring>

namespace {

int openLog(const wxString& path, std::unique_ptr<WireLog>& log)
{
    log = std::make_unique<WireLog>();
    // Set before open, and with its own copy of the path, because the handler can be called long
    // after this function has returned.
    log->onFirstFailure([path](int error) {
        reportError(wxString::Format(_("Cannot write the trace file %s: %s"), path, wxString(std::strerror(error)))
                    + " " + _("The run goes on without the rest of the wire log."));
    });
    if (!log->open(path)) {
        reportError(wxString::Format(_("Cannot write the trace file %s: %s"), path, wxString(std::strerror(errno))));
        return exitFile;
    }
    return exitSuccess;
}

} // namespace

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
        // Empty names and "-" stand for no file that the log could overwrite.
        if (!file.empty() && file != "-" && sameFile(path, file)) {
            reportError(wxString::Format(_("--trace %s is a file of the command: the wire log would overwrite it."),
                                         path));
            return exitUsage;
        }
    }

    if (SharedTrace* shared = context.sharedTrace) {
        std::lock_guard<std::mutex> hold(shared->lock);
        // The first port to arrive opens the log, and the others wait on the lock for its result.
        // A failure is kept too, so it is reported once and not tried again for each port.
        if (!shared->started) {
            shared->started = true;
            shared->result = openLog(path, shared->log);
        }
        if (shared->result != exitSuccess)
            return shared->result;
        context.portTrace = std::make_unique<PortWireLog>(*shared->log, context.options.port.name());
        context.trace = context.portTrace.get();
        return exitSuccess;
    }
    if (const int opened = openLog(path, context.wireLog); opened != exitSuccess)
        return opened;
    // Only borrowed: the log must live in the context for as long as the trace is used.
    context.trace = context.wireLog.get();
    return exitSuccess;
}
