// --record: a line's record of every card, whatever its end.
#include "tests/cli/runcli.h"
#include "tests/firmware/updatefixture.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>

namespace {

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

// The CSV's rows after the header, split at commas (the values here hold none).
std::vector<wxArrayString> rowsOf(const wxString& csv)
{
    std::vector<wxArrayString> rows;
    wxStringTokenizer lines(csv, "\r\n", wxTOKEN_STRTOK);
    EXPECT_TRUE(lines.HasMoreTokens());
    EXPECT_TRUE(lines.GetNextToken().StartsWith("time,station,command,port,device,"));
    while (lines.HasMoreTokens())
        rows.push_back(wxSplit(lines.GetNextToken(), ',', '\0'));
    return rows;
}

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
    const CliRun run =
        runCli(ports.folder(), {"--port", "1-3", "--record", path(record), "--station", "bench-7", "update", path(frw)});
    EXPECT_EQ(run.exitCode, 4) << run.out << run.err;

    std::vector<wxArrayString> rows = rowsOf(contents(record));
    ASSERT_EQ(rows.size(), 3u) << contents(record);
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a[3] < b[3]; });
    const char* const results[] = {"ok", "ok-unverified", "failed"};
    for (size_t k = 0; k < rows.size(); ++k) {
        const wxArrayString& row = rows[k];
        ASSERT_EQ(row.size(), 15u);
        EXPECT_EQ(row[1], "bench-7");
        EXPECT_EQ(row[2], "update");
        EXPECT_EQ(row[3], wxString::Format("COM%zu", k + 1));
        EXPECT_EQ(row[4], ports.folder() + wxString::Format("/ports/com%zu", k + 1));
        EXPECT_EQ(row[7], frw);
        EXPECT_EQ(row[8].length(), 6u) << "the file's application CRC in hex";
        EXPECT_EQ(row[10], "1E 97 05");
        EXPECT_EQ(row[11], results[k]);
    }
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
        const std::vector<wxArrayString> rows = rowsOf(contents(record));
        ASSERT_EQ(rows.size(), 1u) << named;
        EXPECT_EQ(rows[0][2], "write");
        EXPECT_EQ(rows[0][11], "failed");
    }
}

TEST_F(RecordCliTest, ARecordThatCannotBeOpenedStopsTheRunBeforeAnyCardIsTouched)
{
    ports.addCard(1);
    for (const wxString& record : {files.file("missing/line.csv"), files.path()}) {
        const CliRun run = runCli(ports.folder(), {"--port", "1", "--record", path(record), "write", "name=X"});
        EXPECT_EQ(run.exitCode, 2) << record;
        EXPECT_NE(run.err.Find("Nothing was sent to a card."), wxNOT_FOUND) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(ports.card(1).state().fields[0], "");
}
