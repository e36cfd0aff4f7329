/*
 * Turns what a firmware load or update tells its observer into plain strings and numbers that a
 * test can compare. One object plays both the observer and its gauge, so each logged line can be
 * stored with the gauge's value at that moment. Reports sent to wxLog take another way: a log
 * target installs itself when constructed, gathers them by level, and puts the former target back
 * when destroyed.
 */
#pragma once
// What a firmware load or update showed: the log list, the status fields and the gauge as
// an observer sees them, and the reports given to the library's log.

#include "firmware/firmwareobserver.h"

#include <wx/log.h>

#include <string>
#include <utility>
#include <vector>

// Copies the UTF-8 form, so the result does not depend on the locale.
inline std::string str(const wxString& s)
{
    return std::string(s.utf8_str());
}

class RecordingObserver : public FirmwareObserver, public ProgressGauge
{
public:
    std::vector<std::string> lines;
    std::string statusText;
    std::string portText;
    std::vector<std::string> statusHistory;
    int gaugeValue = -1;
    int gaugeRange = -1;
    int dispatches = 0;
    // The gauge's value when each line was added.
    std::vector<int> gaugeAtLine;
    UpdateFacts facts;
    int updatesEnded = 0;

    // Empties both lists together, so that one index means the same line in each.
    void clearLog() override
    {
        lines.clear();
        gaugeAtLine.clear();
    }
    void log(const wxString& line) override
    {
        lines.push_back(str(line));
        gaugeAtLine.push_back(gaugeValue);
    }
    // Leaves gaugeAtLine alone: a replaced line keeps the gauge value of its first logging. An
    // empty log stays empty.
    void replaceLog(const wxString& line) override
    {
        if (!lines.empty())
            lines.back() = str(line);
    }
    void status(const wxString& text) override
    {
        statusText = str(text);
        statusHistory.push_back(statusText);
    }
    void portStatus(const wxString& text) override { portText = str(text); }
    ProgressGauge& gauge() override { return *this; }
    void dispatch() override { ++dispatches; }
    void updateEnded(const UpdateFacts& ended) override
    {
        facts = ended;
        ++updatesEnded;
    }

    int value() const override { return gaugeValue; }
    void setValue(int value) override { gaugeValue = value; }
    void setRange(int range) override { gaugeRange = range; }
};

// Collects error, message and verbose reports for as long as it exists.
class ReportLog : public wxLog
{
public:
    std::vector<std::pair<wxLogLevel, std::string>> reports;

    // The initialisers save the old level and verbosity before the body changes them.
    ReportLog() : m_previous(wxLog::SetActiveTarget(this)), m_level(wxLog::GetLogLevel()), m_verbose(wxLog::GetVerbose())
    {
        wxLog::SetLogLevel(wxLOG_Max);
        wxLog::SetVerbose(true);
    }
    // Without this, wxLog would keep pointing at a destroyed target.
    ~ReportLog() override
    {
        wxLog::SetActiveTarget(m_previous);
        wxLog::SetLogLevel(m_level);
        wxLog::SetVerbose(m_verbose);
    }
    ReportLog(const ReportLog&) = delete;
    ReportLog& operator=(const ReportLog&) = delete;

    std::vector<std::string> at(wxLogLevel level) const
    {
        std::vector<std::string> texts;
        for (const auto& report : reports)
            if (report.first == level)
                texts.push_back(report.second);
        return texts;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&) override
    {
        reports.emplace_back(level, str(text));
    }

private:
    wxLog* m_previous;
    wxLogLevel m_level;
    bool m_verbose;
};
