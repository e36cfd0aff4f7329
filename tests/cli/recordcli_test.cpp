// --record: a line's record of every card, whatever its end.
#include "json/json.h"
#include "tests/cli/runcli.h"
#include "tests/firmware/updatefixture.h"
#include "tests/support/sha256sum.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Runs the command-line tool with a record file, named by an option or by the settings file, and
// checks what the file holds afterwards. The simulated cards get their faults first, then the run
// writes the record, and the test reads it back through contents and, for CSV, splits it with
// rowsOf. The tests address the columns by index, so they depend on the column order. Failed cards
// must be recorded too, and a record that cannot be opened must stop the run before a card is
// written.
std::string path(const wxString& p)
{
    return std::string(p.fn_str());
}

wxString contents(const wxString& file)
{
    wxString text;
    wxFFile(file, "rb").ReadAll(&text, wxConvUTF8);
    return text;
}

// The CSV file's rows, the header first, as a spreadsheet's import reads them: Python's
// csv module.
std::vector<wxArrayString> csvRows(const wxString& file)
{
    const std::string command = "python3 -c 'import csv, json, sys; "
                                "print(json.dumps(list(csv.reader(open(sys.argv[1], newline=\"\")))))' '"
                                + path(file) + "'";
    std::FILE* reader = popen(command.c_str(), "r");
    std::string text;
    char piece[4096];
    for (size_t got = 0; reader && (got = std::fread(piece, 1, sizeof piece, reader)) > 0;)
        text.append(piece, got);
    if (reader)
        pclose(reader);
    std::vector<wxArrayString> rows;
    for (const Json& row : Json::parse(text, nullptr, false)) {
        wxArrayString fields;
        for (const Json& field : row)
            fields.push_back(wxString::FromUTF8(field.get<std::string>()));
        rows.push_back(fields);
    }
    return rows;
}

// The rows after the header.
std::vector<wxArrayString> rowsOf(const wxString& file)
{
    std::vector<wxArrayString> rows = csvRows(file);
    EXPECT_FALSE(rows.empty());
    if (rows.empty())
        return rows;
    EXPECT_EQ(rows.front()[0], "time");
    rows.erase(rows.begin());
    return rows;
}

const char* const allColumns = "time,station,command,port,device,model,serial,file,fileCrc,bootVersion,signature,"
                               "result,exitCode,problem,seconds,id,run,started,operator,order,fileSha256";

class RecordCliTest : public ::testing::Test
{
protected:
    SimulatedPorts ports;
    TempDir files;
};

} // namespace

TEST_F(RecordCliTest, EveryCardOfAnUpdateIsRecordedWithItsTrueResult)
{
    ports.addCard(1);
    ports.addCard(2).setFaults(std::vector<std::string>{"reply=x:3F"});
    ports.addCard(3).setFaults(std::vector<std::string>{"no-reply=A@2"});
    const wxString frw = writeFile(files, "update.frw", simFirmwareFile());
    const wxString record = files.file("line.csv");
    const CliRun run = runCli(ports.folder(), {"--port", "1-3", "--record", path(record), "--station", "bench-7",
                                               "--operator", "Bianchi, A.", "--order", "WO-2027-014", "update",
                                               path(frw)});
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;

    std::vector<wxArrayString> rows = csvRows(record);
    ASSERT_EQ(rows.size(), 4u) << contents(record);
    EXPECT_EQ(wxJoin(rows.front(), ','), allColumns);
    rows.erase(rows.begin());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[3] < b[3]; });
    const char* const results[] = {"ok", "ok-unverified", "failed"};
    for (size_t k = 0; k < rows.size(); ++k) {
        const wxArrayString& row = rows[k];
        ASSERT_EQ(row.size(), 21u);
        EXPECT_EQ(row[1], "bench-7");
        EXPECT_EQ(row[2], "update");
        EXPECT_EQ(row[3], wxString::Format("COM%zu", k + 1));
        EXPECT_EQ(row[4], ports.folder() + wxString::Format("/ports/com%zu", k + 1));
        EXPECT_EQ(row[7], frw);
        EXPECT_EQ(row[8].length(), 6u) << "the file's application CRC in hex";
        EXPECT_EQ(row[10], "1E 97 05");
        EXPECT_EQ(row[11], results[k]);
        EXPECT_EQ(row[16], rows[0][16]) << "one run";
        EXPECT_TRUE(row[17].EndsWith("Z") && row[17] <= row[0]) << row[17] << " " << row[0];
        EXPECT_EQ(row[18], "Bianchi, A.");
        EXPECT_EQ(row[19], "WO-2027-014");
        EXPECT_EQ(row[20], sha256sumOf(frw));
    }
    EXPECT_EQ(rows[0][16].length(), 36u) << rows[0][16];
    EXPECT_EQ(std::set<wxString>({rows[0][15], rows[1][15], rows[2][15], rows[0][16]}).size(), 4u)
        << "an id for each record, another for the run";
    EXPECT_EQ(rows[0][9], "1.0.2") << "the boot version the card gave";
    EXPECT_EQ(rows[2][12], "4");
    EXPECT_FALSE(rows[2][13].empty()) << "a failed card says why";
}

TEST_F(RecordCliTest, OneCardReadIsRecordedAsJsonLinesWithWhatTheCardSaid)
{
    ports.addCard(2);
    const wxString record = files.file("reads.jsonl");
    const CliRun run = runCli(ports.folder(), {"--port", "2", "--record", path(record), "read"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.out.StartsWith("Model:")) << "one card prints as without a record:\n" << run.out;
    const wxString line = contents(record);
    const Json keys = Json::parse(line.utf8_string());
    EXPECT_EQ(keys["fileSha256"], "") << "no file for a read";
    EXPECT_EQ(keys["operator"], "");
    EXPECT_EQ(keys["run"].get<std::string>().length(), 36u);
    EXPECT_NE(line.Find("\"command\":\"read\",\"port\":\"COM2\""), wxNOT_FOUND) << line;
    EXPECT_NE(line.Find("\"model\":\"VARNO HT-40\",\"serial\":\"SIM-000001\""), wxNOT_FOUND) << line;
    EXPECT_NE(line.Find("\"result\":\"ok\",\"exitCode\":0,\"problem\":\"\""), wxNOT_FOUND) << line;
    EXPECT_TRUE(line.EndsWith("}\n")) << line;
}

// A relative File= is the settings file's neighbour, wherever the program is started from.
TEST_F(RecordCliTest, TheSettingsFileNamesTheRecordForEveryRun)
{
    ports.addCard(1).setFaults(std::vector<std::string>{"silent"});
    const std::pair<wxString, wxString> names[] = {{files.file("station.csv"), files.file("station.csv")},
                                                   {"line/station.csv", ports.folder() + "/line/station.csv"}};
    wxMkdir(ports.folder() + "/line");
    for (const auto& [named, record] : names) {
        wxFFile(ports.folder() + "/varnocfg.ini", "w").Write("[Records]\nFile=" + named + "\n");
        const CliRun run = runCli(ports.folder(), {"--port", "1", "write", "name=X"});
        EXPECT_NE(run.exitCode, 0);
        const std::vector<wxArrayString> rows = rowsOf(record);
        ASSERT_EQ(rows.size(), 1u) << named;
        EXPECT_EQ(rows[0][2], "write");
        EXPECT_EQ(rows[0][11], "failed");
    }
}

// Refused once for the whole run, with several ports too, and at once: a FIFO is not waited on.
TEST_F(RecordCliTest, ARecordThatCannotBeOpenedStopsTheRunBeforeAnyCardIsTouched)
{
    ports.addCard(1);
    ports.addCard(2);
    const wxString fifo = files.file("fifo.csv");
    ASSERT_EQ(mkfifo(path(fifo).c_str(), 0600), 0);
    const wxString foreign = files.file("parts.csv");
    const std::string table = "part;count\r\nHT-40;3\r\n";
    wxFFile(foreign, "wb").Write(table.data(), table.size());
    const std::pair<wxString, const char*> records[] = {
        {files.file("missing/line.csv"), "the folder does not exist"},
        {files.path(), "it is a folder"},
        {fifo, "it is not a regular file"},
        {foreign, "its first line is not the header of this program's records"},
    };
    for (const auto& [record, reason] : records) {
        const CliRun run = runCli(ports.folder(), {"--port", "1-2", "--record", path(record), "write", "name=X"});
        EXPECT_EQ(run.exitCode, 2) << record;
        EXPECT_NE(run.err.Find(reason), wxNOT_FOUND) << run.err;
        EXPECT_NE(run.err.Find("Nothing was sent to a card."), wxNOT_FOUND) << run.err;
        EXPECT_EQ(run.err.Freq('\n'), 1u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(contents(foreign), table);
    EXPECT_EQ(ports.card(1).state().fields[0], "");
    EXPECT_EQ(ports.card(2).state().fields[0], "");
}

// A holder that never lets go: a wait that says for whom after a second, and ends by Ctrl-C
// or after ten seconds, before any card is touched. flock(1) and fcntl locks alike.
TEST_F(RecordCliTest, ARecordFileLockedElsewhereIsWaitedForBoundedAndSaysByWhom)
{
    ports.addCard(1);
    const wxString record = files.file("line.jsonl");
    wxFFile(record, "w").Close();
    for (const bool byFlock : {true, false}) {
        const pid_t holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const int fd = open(path(record).c_str(), O_RDWR);
            struct flock whole = {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            if (byFlock ? flock(fd, LOCK_EX) != 0 : fcntl(fd, F_SETLK, &whole) != 0)
                _exit(1);
            pause();
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        CliChild run(ports.folder(), {"--port", "1", "--record", path(record), "write", "name=X"});
        const auto start = std::chrono::steady_clock::now();
        if (byFlock) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            run.signal(SIGINT);
        }
        const CliRun result = run.wait();
        const auto waited = std::chrono::steady_clock::now() - start;
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        const wxString who = wxString::Format("(process %ld)", long(holder));
        EXPECT_NE(result.err.Find("is locked by"), wxNOT_FOUND) << result.err;
        EXPECT_NE(result.err.Find(who), wxNOT_FOUND) << result.err;
        if (byFlock) {
            EXPECT_EQ(result.exitCode, 130) << result.err;
            EXPECT_NE(result.err.Find("was interrupted"), wxNOT_FOUND) << result.err;
        } else {
            EXPECT_EQ(result.exitCode, 2) << result.err;
            EXPECT_NE(result.err.Find("has held it locked for 10 s"), wxNOT_FOUND) << result.err;
            EXPECT_GE(waited, std::chrono::seconds(10));
            EXPECT_LT(waited, std::chrono::seconds(12));
        }
    }
    EXPECT_EQ(contents(record), "");
    EXPECT_EQ(ports.card(1).state().fields[0], "");
}

// A record that does not fit (a full disk; here the file-size limit, which fails the write
// the same way) shows where the line looks: the card's row of the summary and the JSON.
TEST_F(RecordCliTest, ARecordThatCannotBeWrittenShowsInTheSummaryAndTheJson)
{
    ports.addCard(1);
    ports.addCard(2);
    const wxString record = files.file("line.jsonl");
    // Exactly the two 512-byte blocks the limit allows: every further byte is refused.
    const std::string filler = "{\"time\":\"" + std::string(1024 - 12, 'x') + "\"}\n";
    wxFFile(record, "wb").Write(filler.data(), filler.size());
    const std::vector<std::string> limited = {"sh", "-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\""};

    const CliRun json = runCli(ports.folder(), {"--json", "--port", "1,2", "--record", path(record), "read"}, limited);
    EXPECT_EQ(json.exitCode, 5) << json.err;
    const Json cards = Json::parse(json.out.utf8_string())["cards"];
    ASSERT_EQ(cards.size(), 2u) << json.out;
    EXPECT_EQ(cards[0]["recorded"], false);
    EXPECT_EQ(cards[1]["recorded"], false);

    const CliRun text = runCli(ports.folder(), {"--port", "1,2", "--record", path(record), "read"}, limited);
    EXPECT_EQ(text.exitCode, 5);
    EXPECT_TRUE(text.out.Contains("  COM1  OK; its record could not be written\n")) << text.out;
    EXPECT_EQ(contents(record), wxString(filler));
}

// A table an earlier version began goes on in its own columns: the run says once, however
// many cards it records, that a new file is needed for the new ones.
TEST_F(RecordCliTest, AnEarlierVersionsTableGoesOnInItsColumnsWithOneNotice)
{
    ports.addCard(1);
    ports.addCard(2);
    const wxString record = files.file("old.csv");
    const std::string earlier = "time,station,command,port,device,model,serial,file,fileCrc,bootVersion,signature,"
                                "result,exitCode,problem,seconds\r\n";
    wxFFile(record, "wb").Write(earlier.data(), earlier.size());
    const CliRun run = runCli(ports.folder(), {"--port", "1,2", "--record", path(record), "--operator", "Rossi", "read"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.Freq('\n'), 1u) << run.err;
    EXPECT_TRUE(run.err.Contains("start a new record file to record id, run, operator, order and fileSha256"))
        << run.err;
    const std::vector<wxArrayString> rows = csvRows(record);
    ASSERT_EQ(rows.size(), 3u) << contents(record);
    for (const wxArrayString& row : rows)
        EXPECT_EQ(row.size(), 15u) << wxJoin(row, ',');
    EXPECT_EQ(rows[1][11], "ok");
}
