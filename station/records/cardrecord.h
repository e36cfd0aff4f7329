#pragma once
// One line of the record file: what a card's run did, written when the run ends whatever
// the end, so that a production line can say later which card got which firmware, when, on
// which station, and whether the card confirmed it.
//
// The file's extension picks the format: ".csv" (any case) is RFC 4180 CSV with a header
// row, anything else JSON Lines, one object per line with the column names as keys.

#include <wx/string.h>

#include <string>

struct CardRecord
{
    wxString time; // UTC, ISO 8601 with milliseconds: when the card's run ended
    wxString station;
    wxString command;
    wxString port;
    wxString device;
    wxString model;  // as the card gave them; empty where the command did not read them
    wxString serial;
    wxString file;
    wxString fileCrc; // the file's application CRC, six hex digits
    wxString bootVersion;
    wxString signature;
    wxString result; // ok, ok-unverified, failed, interrupted
    int exitCode = 0;
    wxString problem;
    double seconds = 0;
    wxString id;  // the record's own identifier, a random UUID (version 4)
    wxString run; // the run's, the same for every card of one run of the command line
    wxString started; // as time: when the card's run started
    wxString operatorName; // --operator: who ran the line
    wxString order;        // --order: the work order
    wxString fileSha256;   // the firmware file's SHA-256, lower-case hex
};

enum class RecordFormat { csv, jsonLines };

// A CSV file started by an earlier version has the columns up to seconds, and is continued
// with those; everything else gets all of them.
enum class RecordColumns { all, earlier };

RecordFormat recordFormatOf(const wxString& path);

// The CSV header row, CRLF-terminated; empty for JSON Lines, which has none.
std::string recordHeader(RecordFormat format, RecordColumns columns = RecordColumns::all);
// The record as one line of the format, newline-terminated (CRLF for CSV), UTF-8.
std::string recordLine(const CardRecord& record, RecordFormat format, RecordColumns columns = RecordColumns::all);

// Now, as the time column gives it: 2026-12-16T17:31:05.123Z.
wxString recordTimeNow();
