#include "cli/tracefile.h"

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/output.h"
#include "serial/wirelog.h"

#include <wx/filename.h>
#include <wx/intl.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// A path as the file system resolves it, also for a file not created yet (an output).
wxString resolvedPath(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    char* folder = realpath(name.GetPath().fn_str(), nullptr);
    if (!folder)
        return name.GetFullPath();
    const wxString resolved = wxString(folder) + "/" + name.GetFullName();
    std::free(folder);
    return resolved;
}

bool sameFile(const wxString& trace, const struct stat* traceStatus, const wxString& file)
{
    struct stat status = {};
    if (traceStatus && stat(file.fn_str(), &status) == 0)
        return status.st_dev == traceStatus->st_dev && status.st_ino == traceStatus->st_ino;
    return resolvedPath(trace) == resolvedPath(file);
}

} // namespace

int startTrace(CliContext& context, const std::vector<wxString>& commandFiles)
{
    const wxString& path = context.options.traceFile;
    if (path.empty())
        return exitSuccess;

    struct stat status = {};
    const bool exists = stat(path.fn_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        reportError(wxString::Format(_("--trace %s is not a regular file: the wire log is written to files only."),
                                     path));
        return exitUsage;
    }
    for (const wxString& file : commandFiles) {
        if (!file.empty() && file != "-" && sameFile(path, exists ? &status : nullptr, file)) {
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
