#include "station/records/cardrecord.h"

#include "json/json.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <charconv>
#include <chrono>
#include <iterator>

namespace {

constexpr const char* columns[] = {"time",   "station",     "command",   "port",     "device",
                                   "model",  "serial",      "file",      "fileCrc",  "bootVersion",
                                   "signature", "result",   "exitCode",  "problem",  "seconds"};

// Always with a point, whatever the locale, and without the library's number formatting:
// that takes a copy of the current locale object, which is not safe while the cards of a
// run record themselves from their own threads at once.
std::string secondsText(double seconds)
{
    char text[32];
    const std::to_chars_result written =
        std::to_chars(std::begin(text), std::end(text), seconds, std::chars_format::fixed, 3);
    return std::string(text, written.ptr);
}

// RFC 4180 quoting, and a single quote before a leading = + - @ (or tab, carriage return):
// a spreadsheet would otherwise run the value as a formula, and a problem text or a file
// name comes from outside. A semicolon or a tab is quoted as well: Italian and German
// spreadsheets split on ";" (and some on tabs), and a bare "A;=1+1" would become a
// formula cell there.
std::string csvField(const wxString& value)
{
    std::string text = value.utf8_string();
    if (!text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos)
        text.insert(text.begin(), '\'');
    if (text.find_first_of(",;\t\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

RecordFormat recordFormatOf(const wxString& path)
{
    return wxFileName(path).GetExt().Lower() == "csv" ? RecordFormat::csv : RecordFormat::jsonLines;
}

std::string recordHeader(RecordFormat format)
{
    if (format != RecordFormat::csv)
        return {};
    std::string header;
    for (const char* column : columns)
        header += (header.empty() ? "" : ",") + std::string(column);
    return header + "\r\n";
}

std::string recordLine(const CardRecord& r, RecordFormat format)
{
    if (format == RecordFormat::jsonLines) {
        Json line;
        line["time"] = r.time;
        line["station"] = r.station;
        line["command"] = r.command;
        line["port"] = r.port;
        line["device"] = r.device;
        line["model"] = r.model;
        line["serial"] = r.serial;
        line["file"] = r.file;
        line["fileCrc"] = r.fileCrc;
        line["bootVersion"] = r.bootVersion;
        line["signature"] = r.signature;
        line["result"] = r.result;
        line["exitCode"] = r.exitCode;
        line["problem"] = r.problem;
        line["seconds"] = Json::parse(secondsText(r.seconds));
        return jsonText(line).utf8_string();
    }
    const wxString texts[] = {r.time,        r.station,   r.command, r.port,   r.device,
                              r.model,       r.serial,    r.file,    r.fileCrc, r.bootVersion,
                              r.signature,   r.result};
    std::string line;
    for (const wxString& text : texts)
        line += csvField(text) + ",";
    line += std::to_string(r.exitCode) + "," + csvField(r.problem) + "," + secondsText(r.seconds);
    return line + "\r\n";
}

wxString recordTimeNow()
{
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const wxDateTime time{wxLongLong(ms)};
    return time.Format("%Y-%m-%dT%H:%M:%S.%lZ", wxDateTime::UTC);
}
