/*
 * Turns the outcome of each ended card into one line of the record file. All lines of one object
 * share the run identifier drawn in the constructor, while each gets an identifier of its own.
 * Callers open the file first, then add cards; one failed append marks the whole run as failed.
 */
#include "station/records/stationrecord.h"

#include "station/records/randomid.h"

#include "settings/installation.h"
#include "settings/settingsfile.h"

#include <wx/fileconf.h>
#include <wx/utils.h>

StationRecord::StationRecord(const wxString& station, const wxString& command)
    : m_station(station), m_command(command), m_run(randomUuid())
{
}

wxString StationRecord::fileFor(const Installation& installation, const wxString& given)
{
    return fileFor(installation.settingsPath, given);
}

wxString StationRecord::fileFor(const wxString& settingsPath, const wxString& given)
{
    // A given path is returned as it stands, without reading the settings; only the settings'
    // entry goes through settingsFilePath.
    if (!given.empty())
        return given;
    std::unique_ptr<wxFileConfig> settings(openSettingsFile(settingsPath));
    return settingsFilePath(settingsPath, settings->Read("/Records/File", wxString()));
}

wxString StationRecord::stationName(const wxString& given)
{
    return given.empty() ? wxGetHostName() : given;
}

bool StationRecord::open(const wxString& path, const CancelFlag* cancel, RecordFile::Notice notice,
                         wxString& reason)
{
    return m_file.open(path, cancel, std::move(notice), reason);
}

bool StationRecord::add(const CardOutcome& card, wxString& reason)
{
    CardRecord line;
    // An outcome without an end time is stamped with the moment of writing.
    line.time = card.ended.empty() ? recordTimeNow() : card.ended;
    line.station = m_station;
    line.command = m_command;
    line.port = card.port;
    line.device = card.device;
    line.model = card.model;
    line.serial = card.serial;
    line.file = card.file;
    line.fileCrc = card.fileCrc;
    line.bootVersion = card.bootVersion;
    line.signature = card.signature;
    line.result = cardResultName(card.result);
    line.exitCode = card.exitCode;
    // Only a plain ok drops the problem text; an unverified success keeps its reason.
    line.problem = card.result == CardResult::ok ? wxString() : card.problem;
    line.seconds = card.seconds;
    line.id = randomUuid();
    line.run = m_run;
    line.started = card.started;
    line.operatorName = m_operator;
    line.order = m_order;
    line.fileSha256 = card.fileSha256;
    if (m_file.append(line, reason))
        return true;
    // Stays set even when later cards are written.
    m_failed = true;
    return false;
}
