/*
 * Opens the wire log of --trace after checking that the name is not a file the run uses for
 * something else and that the file is empty or already a wire log. startTrace opens it for real
 * and points context.trace at the log; when several cards share one, the first to arrive opens it
 * and each card writes through its own PortWireLog. checkTrace runs the same checks and closes the
 * file again. Both rest on openChecked, which returns the problem as text for its caller to
 * report.
 */
#include "cli/tracefile.h"

#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/printing/output.h"
#include "cli/platformfiles.h"
#include "station/records/stationrecord.h"
#include "serial/wirelog.h"

#include <wx/intl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

wxString cannotWrite(const wxString& path, int error)
{
    return wxString::Format(_("Cannot write the trace file %s: %s"), path, wxString(std::strerror(error)));
}

// An empty file, or one whose first line is the one every wire log starts with
// ("     0.000  log started 2025-03-14 09:30:12").
bool holdsWireLog(std::FILE* file)
{
    char first[64] = {};
    std::rewind(file);
    // Nothing read without an error means an empty file, which is accepted; a read error is not.
    // The file must be open for reading as well as appending.
    if (!std::fgets(first, sizeof first, file))
        return !std::ferror(file);
    const auto digits = [](const char*& at) {
        const char* begin = at;
        while (std::isdigit(static_cast<unsigned char>(*at)))
            ++at;
        return at - begin;
    };
    const char* at = first + std::strspn(first, " ");
    // Each test moves on through the line, so their order matters: for "     0.000  log started"
    // the spaces are skipped, then "0", the point and exactly three digits are taken.
    if (digits(at) == 0 || *at++ != '.' || digits(at) != 3)
        return false;
    return std::strncmp(at, "  log started ", 14) == 0;
}

// A log cut off in the middle of a line (a run killed at that moment) gets its line ended,
// so that this run's first line stands on its own.
void endLastLine(std::FILE* file)
{
    // On an empty file the seek to one before the end fails, and no line end is added.
    if (std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n') {
        std::fseek(file, 0, SEEK_END);
        std::fputc('\n', file);
    }
    // C requires a seek between reading a stream and writing to it; this one covers the case where
    // the last character was already a line end.
    std::fseek(file, 0, SEEK_END);
}

int refuse(wxString& problem, const wxString& message)
{
    // Sets the message and gives the exit code in one step, so each check can return at once.
    problem = message;
    return exitUsage;
}

// The log's file passed its checks and opened to append to, in file; exitSuccess, or the
// exit code with the problem.
int openChecked(const CliContext& context, const std::vector<wxString>& commandFiles, std::FILE*& file,
                wxString& problem)
{
    const wxString& path = context.options.traceFile;
    const auto named = [&path](const wxString& other) {
        // An empty name or "-" is not compared as a path.
        return !other.empty() && other != "-" && sameFile(path, other);
    };
    // The names are compared before the trace file is opened, so a refused one is not touched.
    if (std::any_of(commandFiles.begin(), commandFiles.end(), named))
        return refuse(problem,
            wxString::Format(_("--trace %s is a file of the command: the wire log would overwrite it."), path));
    // Both may still be empty or not made yet; the log would then grow in their place.
    if (named(context.installation.settingsPath) || (context.record && named(context.record->path())))
        return refuse(problem, wxString::Format(
            _("--trace %s is the settings file or the record file: the wire log is kept apart from them."), path));

    const AppendFile opened = openToAppend(path);
    switch (opened.result) {
    case AppendOpening::link:
        return refuse(problem, wxString::Format(
            _("--trace %s is a symbolic link: the wire log is written to the file of that name only, never through "
              "a link."),
            path));
    case AppendOpening::notRegular:
        return refuse(problem,
            wxString::Format(_("--trace %s is not a regular file: the wire log is written to files only."), path));
    case AppendOpening::failed:
        // The system's failure is a file error, unlike the refusals around it, which are usage
        // errors.
        problem = cannotWrite(path, opened.error);
        return exitFile;
    case AppendOpening::opened: break;
    }
    if (!holdsWireLog(opened.file)) {
        // Closed here because file is set on success alone; after any refusal it stays null for
        // the caller.
        std::fclose(opened.file);
        return refuse(problem, wxString::Format(_("--trace %s is not a wire log of this program: the wire log is added only "
                                         "to its own logs, never written over another file."),
                                       path));
    }
    file = opened.file;
    return exitSuccess;
}

int openLog(const CliContext& context, const std::vector<wxString>& commandFiles, std::unique_ptr<WireLog>& log)
{
    std::FILE* file = nullptr;
    wxString problem;
    if (const int checked = openChecked(context, commandFiles, file, problem); checked != exitSuccess) {
        reportError(problem);
        return checked;
    }
    // Done here and not among the checks, so that checkTrace leaves an existing log's text as it
    // is.
    endLastLine(file);
    const wxString& path = context.options.traceFile;
    log = std::make_unique<WireLog>();
    // The path is captured by copy, since a write can fail long after this function has returned.
    // The handler is set before the log gets its file, so it is in place for the first write.
    log->onFirstFailure([path](int error) {
        reportError(cannotWrite(path, error) + " " + _("The run goes on without the rest of the wire log."));
    });
    log->open(file);
    return exitSuccess;
}

} // namespace

int startTrace(CliContext& context, const std::vector<wxString>& commandFiles)
{
    if (context.options.traceFile.empty())
        return exitSuccess;

    if (SharedTrace* shared = context.sharedTrace) {
        // Held while the log is opened: the other cards wait, then find the result. A failure is
        // therefore reported once, and every card returns the same exit code.
        std::lock_guard<std::mutex> hold(shared->lock);
        if (!shared->started) {
            shared->started = true;
            shared->result = openLog(context, commandFiles, shared->log);
        }
        if (shared->result != exitSuccess)
            return shared->result;
        // The log itself belongs to the shared trace, which must outlive this card's PortWireLog.
        context.portTrace = std::make_unique<PortWireLog>(*shared->log, context.options.port.name());
        context.trace = context.portTrace.get();
        return exitSuccess;
    }
    if (const int opened = openLog(context, commandFiles, context.wireLog); opened != exitSuccess)
        return opened;
    // A plain pointer into what context owns: it is valid as long as wireLog is not replaced.
    context.trace = context.wireLog.get();
    return exitSuccess;
}

int checkTrace(const CliContext& context, const std::vector<wxString>& commandFiles, wxString& problem)
{
    if (context.options.traceFile.empty())
        return exitSuccess;
    std::FILE* file = nullptr;
    const int checked = openChecked(context, commandFiles, file, problem);
    // Null when a check refused the file, so there is nothing to close.
    if (file)
        std::fclose(file);
    return checked;
}
