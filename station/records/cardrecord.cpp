#include "station/records/cardrecord.h"

#include "json/json.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <charconv>
#include <chrono>
#include <iterator>

namespace {

constexpr const char* columns[] = {
    "time",      "station", "command",  "port",    "device",  "model",   "serial",
    "file",      "fileCrc", "bootVersion", "signature", "result", "exitCode", "problem",
    "seconds",   "id",      "run",      "started", "operator", "order",  "fileSha256"};
// The columns of the records an earlier version wrote: up to seconds.
constexpr size_t earlierColumns = 15;

size_t columnCount(RecordColumns set)
{
    return set == RecordColumns::earlier ? earlierColumns : std::size(columns);
}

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

std::string recordHeader(RecordFormat format, RecordColumns set)
{
    if (format != RecordFormat::csv)
        return {};
    std::string header;
    for (size_t k = 0; k < columnCount(set); ++k)
        header += (header.empty() ? "" : ",") + std::string(columns[k]);
    return header + "\r\n";
}

std::string recordLine(const CardRecord& r, RecordFormat format, RecordColumns set)
{
    // In the columns' order; the numbers as numbers.
    const wxString texts[] = {r.time,   r.station,  r.command, r.port,     r.device,      r.model,
                              r.serial, r.file,     r.fileCrc, r.bootVersion, r.signature, r.result,
                              {},       r.problem,  {},        r.id,       r.run,         r.started,
                              r.operatorName, r.order, r.fileSha256};
    static_assert(std::size(texts) == std::size(columns));
    constexpr size_t exitCodeColumn = 12;
    constexpr size_t secondsColumn = 14;
    const std::string seconds = secondsText(r.seconds);
    if (format == RecordFormat::jsonLines) {
        Json line;
        for (size_t k = 0; k < std::size(columns); ++k) {
            if (k == exitCodeColumn)
                line[columns[k]] = r.exitCode;
            else if (k == secondsColumn)
                line[columns[k]] = Json::parse(seconds);
            else
                line[columns[k]] = texts[k];
        }
        return jsonText(line).utf8_string();
    }
    std::string line;
    for (size_t k = 0; k < columnCount(set); ++k) {
        line += k ? "," : "";
        if (k == exitCodeColumn)
            line += std::to_string(r.exitCode);
        else if (k == secondsColumn)
            line += seconds;
        else
            line += csvField(texts[k]);
    }
    return line + "\r\n";
}

wxString recordTimeNow()
{
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const wxDateTime time{wxLongLong(ms)};
    return time.Format("%Y-%m-%dT%H:%M:%S.%lZ", wxDateTime::UTC);
}
