#include "cli/runrecord.h"

#include "cli/cardoutput.h"
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/output.h"
#include "settings/settingsfile.h"

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace {

wxString recordFileOf(const CliContext& context)
{
    if (!context.options.recordFile.empty())
        return context.options.recordFile;
    std::unique_ptr<wxFileConfig> settings(openSettingsFile(context.installation.settingsPath));
    return settingsFilePath(context.installation.settingsPath, settings->Read("/Records/File", wxString()));
}

} // namespace

bool RunRecord::named(const CliContext& context)
{
    return !recordFileOf(context).empty();
}

int RunRecord::open(const CliContext& context, std::unique_ptr<RunRecord>& record, wxString& problem)
{
    const wxString path = recordFileOf(context);
    if (path.empty())
        return exitSuccess;
    const wxString station = context.options.station.empty() ? wxGetHostName() : context.options.station;
    auto opened = std::make_unique<RunRecord>(station, context.options.command);
    wxString reason;
    if (!opened->m_file.open(path, reason)) {
        problem = wxString::Format(_("The record file %s cannot be opened: %s. Nothing was sent to a card."), path,
                                   reason);
        return exitUsage;
    }
    record = std::move(opened);
    return exitSuccess;
}

bool RunRecord::add(const CardOutput& card, int exitCode, bool interrupted, const wxString& problem,
                    double seconds)
{
    const CardFacts facts = card.facts();
    CardRecord line;
    line.time = recordTimeNow();
    line.station = m_station;
    line.command = m_command;
    line.port = card.port();
    line.device = card.device();
    line.model = facts.model;
    line.serial = facts.serial;
    line.file = facts.file;
    line.fileCrc = facts.fileCrc;
    line.bootVersion = facts.bootVersion;
    line.signature = facts.signature;
    line.result = interrupted              ? "interrupted"
                  : exitCode != exitSuccess ? "failed"
                  : card.verified() == false ? "ok-unverified"
                                             : "ok";
    line.exitCode = exitCode;
    line.problem = line.result == "ok" ? wxString() : problem;
    line.seconds = seconds;
    wxString reason;
    if (m_file.append(line, reason))
        return true;
    m_failed = true;
    // Called after the card's job, outside its output: the message goes to standard error.
    reportError(wxString::Format(_("The record of %s could not be written to %s: %s"),
                                 line.port.empty() ? wxString("-") : line.port, m_file.path(), reason));
    return false;
}
