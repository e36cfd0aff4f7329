// The record file: its two formats, and that records from many threads and runs at once
// each stay one whole line.
#include "json/json.h"
#include "station/records/recordfile.h"
#include "station/records/stationrecord.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/regex.h>
#include <wx/tokenzr.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A finished, passed card with each field the tests compare filled in, and problem left unset. The
// times agree with each other: started 17:30:52.623 plus 12.5 seconds is time, 17:31:05.123. Tests
// that need another port or problem change their own copy.
CardRecord sample()
{
    CardRecord r;
    r.time = "2026-12-16T17:31:05.123Z";
    r.station = "line-2";
    r.command = "update";
    r.port = "COM3";
    r.device = "/dev/ttyUSB0";
    r.model = "HT-700";
    r.serial = "A123";
    r.file = "fw.frw";
    r.fileCrc = "21CF02";
    r.bootVersion = "1.2";
    r.signature = "1E 97 05";
    r.result = "ok";
    r.exitCode = 0;
    r.seconds = 12.5;
    r.id = "3f1c0a52-9e1b-4c7d-a2f0-5b8e6d4c1a90";
    r.run = "0b6e2c1d-7f3a-4e5b-9c8d-1a2b3c4d5e6f";
    r.started = "2026-12-16T17:30:52.623Z";
    r.operatorName = "Rossi";
    r.order = "WO-7";
    r.fileSha256 = std::string(64, 'a');
    return r;
}

// The sample's columns after seconds, as a CSV line ends.
const std::string sampleTail = ",3f1c0a52-9e1b-4c7d-a2f0-5b8e6d4c1a90,0b6e2c1d-7f3a-4e5b-9c8d-1a2b3c4d5e6f,"
                               "2026-12-16T17:30:52.623Z,Rossi,WO-7,"
                               + std::string(64, 'a') + "\r\n";

// Opened in binary mode so that \r\n arrives as it stands in the file; the tests compare line
// breaks byte for byte.
wxString contentsOf(const wxString& path)
{
    wxString text;
    wxFFile(path, "rb").ReadAll(&text, wxConvUTF8);
    return text;
}

struct CsvCase
{
    const char* value;
    const char* field; // as the CSV line carries it
};

TEST(CardRecord, CsvQuotesWhatItMustAndDisarmsFormulas)
{
    // Two rules that can meet in one field. A comma, semicolon, quote, line break or tab puts the
    // field in quotes and doubles the quotes inside it; a leading tab, =, +, - or @ gets an
    // apostrophe in front. So +1 becomes '+1 without quotes, a leading tab gets both, and the =
    // inside A;=1+1 gets no apostrophe because it isn't the first character.
    const CsvCase cases[] = {
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"no\"", "\"say \"\"no\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"A;=1+1", "\"A;=1+1\""},
        {"tab\there", "\"tab\there\""},
        {"\tlead", "\"'\tlead\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const CsvCase& c : cases) {
        CardRecord r = sample();
        r.problem = wxString::FromUTF8(c.value);
        const std::string line = recordLine(r, RecordFormat::csv);
        // The problem is pinned between its neighbours, exitCode 0 before it and seconds 12.500
        // after it. For a,b the line has to end in ,0,"a,b",12.500 followed by the sample's tail.
        // Comparing from the end leaves the earlier columns to the whole-line check below.
        const std::string expected = std::string(",0,") + c.field + ",12.500" + sampleTail;
        EXPECT_EQ(line.substr(line.size() - expected.size()), expected) << c.value;
    }
    EXPECT_EQ(recordHeader(RecordFormat::csv),
              "time,station,command,port,device,model,serial,file,fileCrc,bootVersion,signature,"
              "result,exitCode,problem,seconds,id,run,started,operator,order,fileSha256\r\n");
    // The sample has no problem, so its column stays as an empty field: 0,,12.500. Dropping it
    // would shift each later column by one.
    EXPECT_EQ(recordLine(sample(), RecordFormat::csv),
              "2026-12-16T17:31:05.123Z,line-2,update,COM3,/dev/ttyUSB0,HT-700,A123,fw.frw,21CF02,"
              "1.2,1E 97 05,ok,0,,12.500"
                  + sampleTail);
    // An earlier version's table: the columns up to seconds.
    EXPECT_EQ(recordHeader(RecordFormat::csv, RecordColumns::earlier),
              "time,station,command,port,device,model,serial,file,fileCrc,bootVersion,signature,"
              "result,exitCode,problem,seconds\r\n");
    // The earlier columns are the first 15 of the 21, so this line is the full one cut after
    // 12.500 and closed with its own \r\n.
    EXPECT_EQ(recordLine(sample(), RecordFormat::csv, RecordColumns::earlier),
              "2026-12-16T17:31:05.123Z,line-2,update,COM3,/dev/ttyUSB0,HT-700,A123,fw.frw,21CF02,"
              "1.2,1E 97 05,ok,0,,12.500\r\n");
}

TEST(CardRecord, JsonLinesCarryTheColumnsInOrderWithNumbersAsNumbers)
{
    CardRecord r = sample();
    r.problem = "line one\nline \"two\"";
    // exitCode and seconds stand without quotes, and seconds is 12.5 here where CSV writes 12.500.
    // The line break inside the problem becomes the two characters \n, which is what keeps a
    // record on one line of the file.
    EXPECT_EQ(recordLine(r, RecordFormat::jsonLines),
              "{\"time\":\"2026-12-16T17:31:05.123Z\",\"station\":\"line-2\",\"command\":\"update\","
              "\"port\":\"COM3\",\"device\":\"/dev/ttyUSB0\",\"model\":\"HT-700\",\"serial\":\"A123\","
              "\"file\":\"fw.frw\",\"fileCrc\":\"21CF02\",\"bootVersion\":\"1.2\",\"signature\":\"1E 97 05\","
              "\"result\":\"ok\",\"exitCode\":0,\"problem\":\"line one\\nline \\\"two\\\"\",\"seconds\":12.5,"
              "\"id\":\"3f1c0a52-9e1b-4c7d-a2f0-5b8e6d4c1a90\",\"run\":\"0b6e2c1d-7f3a-4e5b-9c8d-1a2b3c4d5e6f\","
              "\"started\":\"2026-12-16T17:30:52.623Z\",\"operator\":\"Rossi\",\"order\":\"WO-7\","
              "\"fileSha256\":\""
                  + std::string(64, 'a') + "\"}\n");
    // JSON Lines has no header because each record names its own keys. The format follows from the
    // path's extension, whatever its case, and a path without an extension gets JSON Lines.
    EXPECT_TRUE(recordHeader(RecordFormat::jsonLines).empty());
    EXPECT_EQ(recordFormatOf("/x/records.CSV"), RecordFormat::csv);
    EXPECT_EQ(recordFormatOf("/x/records.jsonl"), RecordFormat::jsonLines);
    EXPECT_EQ(recordFormatOf("/x/records"), RecordFormat::jsonLines);
}

TEST(CardRecord, TimeIsUtcWithMilliseconds)
{
    // Only the shape is checked: three digits of milliseconds and the closing Z. The value itself
    // isn't compared with a clock.
    EXPECT_TRUE(wxRegEx("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z$")
                    .Matches(recordTimeNow()))
        << recordTimeNow();
}

TEST(RecordFile, TheHeaderComesOnceWithTheFirstRecord)
{
    TempDir folder;
    const wxString path = folder.file("records.csv");
    // Each round opens the path with a new RecordFile, as a later run of the program would. The
    // second one finds a file that already has a header and a record, so the file must end up as
    // one header and two lines.
    for (int run = 0; run < 2; ++run) {
        RecordFile file;
        wxString reason;
        ASSERT_TRUE(file.open(path, nullptr, {}, reason)) << reason;
        ASSERT_TRUE(file.append(sample(), reason)) << reason;
    }
    const wxString line = wxString::FromUTF8(recordLine(sample(), RecordFormat::csv));
    EXPECT_EQ(contentsOf(path), wxString::FromUTF8(recordHeader(RecordFormat::csv)) + line + line);
}

wxString writeText(const wxString& path, const std::string& text)
{
    // Truncates, since several cases write the same name in one folder. The size is passed along
    // so that NUL bytes in the text are written too. The temporary file object closes at the end
    // of the statement, so the text is in the file before the caller opens it again.
    wxFFile(path, "wb").Write(text.data(), text.size());
    return path;
}

// A FIFO is refused at once: opening it to wait for a reader would hold the run.
TEST(RecordFile, AFileThatCannotBeAppendedToIsRefusedAtOpening)
{
    TempDir folder;
    const wxString fifo = folder.file("records.jsonl");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    // A folder, a file in a folder that doesn't exist, a device that would swallow each record
    // without an error, and the FIFO. Each must fail in open, with a reason, and not at the first
    // append when a card is already done.
    for (const wxString& path : {folder.path(), folder.file("missing/records.csv"), wxString("/dev/null"), fifo}) {
        RecordFile file;
        wxString reason;
        EXPECT_FALSE(file.open(path, nullptr, {}, reason)) << path;
        EXPECT_FALSE(reason.empty()) << path;
    }
}

// Only this program's own records are appended to; a byte order mark or line breaks that a
// spreadsheet or an editor changed are its own table still.
TEST(RecordFile, AFileIsAppendedToOnlyWhenItHoldsThisProgramsRecords)
{
    const std::string header = recordHeader(RecordFormat::csv);
    // The header without its \r\n, so that the cases can give it another line break, none at all,
    // or one more column.
    const std::string columns = header.substr(0, header.size() - 2);
    const std::string row = recordLine(sample(), RecordFormat::csv);
    const std::string record = recordLine(sample(), RecordFormat::jsonLines);
    // ours says whether open has to accept a file that starts like this. An empty file counts as
    // ours, and so does a header that has lost its line break. For CSV the first line must be the
    // whole set of columns: the first three alone, an extra one at the end, or a blank line ahead
    // of them is another table.
    struct
    {
        const char* name;
        std::string start;
        bool ours;
    } cases[] = {
        {"records.csv", "", true},
        {"records.csv", header + row, true},
        {"records.csv", "\xEF\xBB\xBF" + header, true},
        {"records.csv", columns + "\n", true},
        {"records.csv", columns, true},
        {"records.csv", "part;count\r\nHT-40;3\r\n", false},
        {"records.csv", "time,station,command\r\n", false},
        {"records.csv", columns + ",operator\r\n", false},
        {"records.csv", "\r\n" + header, false},
        {"records.jsonl", "", true},
        {"records.jsonl", record + record, true},
        {"records.jsonl", "{\"part\":\"HT-40\"}\n", false},
        {"app.frw", std::string("\x00\x00\x39\x00", 4), false},
        {"trace.log", "     0.000  log started 2026-12-16 09:30:12\n", false},
    };
    TempDir folder;
    for (const auto& c : cases) {
        const wxString path = writeText(folder.file(c.name), c.start);
        RecordFile file;
        wxString reason;
        EXPECT_EQ(file.open(path, nullptr, {}, reason), c.ours) << c.start << ": " << reason;
        if (!c.ours) {
            // Refusing must come before any writing, so a file picked by mistake keeps its
            // contents.
            EXPECT_EQ(contentsOf(path), wxString::FromUTF8(c.start)) << "left as it was";
        }
    }
}

// After a last line without its line break (a hand edit, another tool), a record still
// starts a line of its own, in the format's own line break.
TEST(RecordFile, ARecordStartsOnALineOfItsOwn)
{
    TempDir folder;
    const std::string header = recordHeader(RecordFormat::csv);
    const std::string record = recordLine(sample(), RecordFormat::jsonLines);
    // Both starts lack their last line break: a JSON record cut by one character, and a CSV row
    // x,y after a proper header. lineBreak is what the first append has to add ahead of its own
    // record.
    const struct
    {
        const char* name;
        std::string start;
        const char* lineBreak;
    } cases[] = {{"records.jsonl", record.substr(0, record.size() - 1), "\n"},
                 {"records.csv", header + "x,y", "\r\n"}};
    for (const auto& c : cases) {
        const wxString path = writeText(folder.file(c.name), c.start);
        RecordFile file;
        wxString reason;
        ASSERT_TRUE(file.open(path, nullptr, {}, reason)) << reason;
        ASSERT_TRUE(file.append(sample(), reason)) << reason;
        // The second append finds a file that ends in a line break again, so the expected text has
        // the added break once and then two plain lines.
        ASSERT_TRUE(file.append(sample(), reason)) << reason;
        const std::string line = recordLine(sample(), recordFormatOf(path));
        EXPECT_EQ(contentsOf(path), wxString::FromUTF8(c.start + c.lineBreak + line + line)) << c.name;
    }
}

// Another program holding the file's flock from the moment it is made: for the given time,
// or until it is dropped.
class LockHolder
{
public:
    // Returns only once the other process has the lock. The child writes one byte to the pipe
    // after flock has succeeded, and the parent's read waits for that byte, so a test that goes on
    // to append is sure to meet a held lock. When this fails pid() is -1, which the tests check
    // first.
    LockHolder(const wxString& path, std::chrono::milliseconds holdFor)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            // Opened anew in the child, because a flock belongs to the open file and not to the
            // path; a descriptor shared with the parent would share its lock as well. Without
            // O_CREAT the file must already exist, so the tests open their RecordFile before they
            // make a holder.
            const int fd = open(path.fn_str(), O_RDWR);
            if (flock(fd, LOCK_EX) == 0 && write(ready[1], "L", 1) == 1)
                std::this_thread::sleep_for(holdFor);
            // Ends the child without running the destructors and exit handlers it copied from the
            // test program. The lock goes with the process, when its descriptor is closed.
            _exit(0);
        }
        char signal = 0;
        if (m_pid < 0 || read(ready[0], &signal, 1) != 1)
            m_pid = -1;
        close(ready[0]);
        close(ready[1]);
    }
    ~LockHolder()
    {
        // kill with -1 or 0 would signal a whole set of processes, this one included, so a holder
        // that never started must stop here.
        if (m_pid <= 0)
            return;
        // A holder may have most of a minute left to sleep, so it is killed and not waited out. If
        // it has already ended, its process number stays taken until waitpid collects it, so the
        // signal can't reach a stranger.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    // A copy would kill and collect the same process number a second time, when it might belong to
    // another process.
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

size_t countOf(const std::string& text, const std::string& part)
{
    size_t found = 0;
    // Goes on one character after each hit, so overlapping ones count too: aa is found twice in
    // aaa.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

// What the record file's notices said, from whichever card's thread.
class Notices
{
public:
    // The function keeps a pointer to this object, so the object must live as long as notices can
    // come. The lock is needed because appends on several threads can each give a notice.
    RecordFile::Notice sink()
    {
        return [this](const wxString& text) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_said += text.utf8_string() + "\n";
        };
    }
    std::string said()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_said;
    }

private:
    std::mutex m_lock;
    std::string m_said;
};

// A lock that another program lets go of within the patience: the record waits, its notice
// says so after a second, naming the holder, and it is written.
TEST(RecordFile, ARecordWaitsForALockHeldElsewhere)
{
    TempDir folder;
    const wxString path = folder.file("records.jsonl");
    RecordFile file;
    wxString reason;
    Notices notices;
    ASSERT_TRUE(file.open(path, nullptr, notices.sink(), reason)) << reason;
    // Longer than the second after which the notice is due, and well under the 10 s after which an
    // append gives up, so the record is both announced and written.
    const LockHolder holder(path, std::chrono::milliseconds(1500));
    ASSERT_GT(holder.pid(), 0);
    const auto start = std::chrono::steady_clock::now();
    const bool appended = file.append(sample(), reason);
    const auto waited = std::chrono::steady_clock::now() - start;
    const std::string said = notices.said();
    EXPECT_TRUE(appended) << reason;
    // The bound is 1000 ms and not 1500 because the holder's time began before the clock was read:
    // it starts sleeping as soon as it has sent its byte.
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    EXPECT_EQ(countOf(said, "is locked by"), 1u) << said;
    EXPECT_EQ(countOf(said, "(process " + std::to_string(holder.pid()) + ")"), 1u) << said;
    EXPECT_EQ(contentsOf(path), wxString::FromUTF8(recordLine(sample(), RecordFormat::jsonLines)));
}

// A holder that never lets go: the cards that end together give up together, after the
// patience, and the wait is said once.
TEST(RecordFile, CardsThatEndTogetherWaitForALockSideBySide)
{
    TempDir folder;
    const wxString path = folder.file("records.jsonl");
    RecordFile file;
    wxString reason;
    Notices notices;
    ASSERT_TRUE(file.open(path, nullptr, notices.sink(), reason)) << reason;
    // Outlasts the patience many times over, so the appends can end only by giving up. The
    // holder's destructor ends it early.
    const LockHolder holder(path, std::chrono::minutes(1));
    ASSERT_GT(holder.pid(), 0);
    const auto start = std::chrono::steady_clock::now();
    std::atomic<int> refused{0};
    std::vector<std::thread> cards;
    for (int card = 0; card < 4; ++card) {
        cards.emplace_back([&file, &refused] {
            wxString why;
            // Counts only refusals that give the lock as the reason; an append failing for
            // something else would leave the count below four.
            if (!file.append(sample(), why) && why.Contains("has held it locked for 10 s"))
                ++refused;
        });
    }
    for (std::thread& card : cards)
        card.join();
    const auto waited = std::chrono::steady_clock::now() - start;
    const std::string said = notices.said();
    EXPECT_EQ(refused, 4);
    // Tells waiting together from waiting in turn. With a patience of 10 s, four cards queued one
    // behind the other would need 40 s, while side by side they are done in little more than 10.
    EXPECT_LT(waited, lockPatience + std::chrono::seconds(2));
    EXPECT_EQ(countOf(said, "is locked by"), 1u) << said;
    EXPECT_EQ(contentsOf(path), "");
}

// Two runs of four cards each, all appending at once: every line whole, the header once.
TEST(RecordFile, ConcurrentRunsNeverInterleaveWithinALine)
{
    TempDir folder;
    const wxString path = folder.file("records.csv");
    constexpr int runs = 2, cards = 4, records = 150;
    std::vector<pid_t> children;
    for (int run = 0; run < runs; ++run) {
        // Runs are processes, as on a real station, so lines must be kept whole between processes
        // as well as between threads. Each child opens the file for itself after the fork, and
        // both may find it still without a header.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordFile file;
            wxString reason;
            bool ok = file.open(path, nullptr, {}, reason);
            std::vector<std::thread> threads;
            for (int card = 0; card < cards; ++card) {
                threads.emplace_back([&file, &ok, run, card] {
                    CardRecord r = sample();
                    // Gives each thread of both runs a port of its own, COM1 to COM8: run 1, card
                    // 2 writes as COM7. The count per port at the end relies on this.
                    r.port = wxString::Format("COM%d", run * cards + card + 1);
                    r.problem = wxString('x', 3000); // longer than a pipe's atomic write
                    for (int k = 0; k < records; ++k) {
                        wxString why;
                        if (!file.append(r, why))
                            ok = false;
                    }
                });
            }
            for (std::thread& thread : threads)
                thread.join();
            // The exit status is the child's only way to report, as a failed expectation there
            // would stay in its own copy of the test program. _exit also keeps the child from
            // going on to the parent's checks.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Splitting at \n leaves the \r on each line, which is why the header gets only a \n back and
    // the pattern below ends in \r.
    wxStringTokenizer lines(contentsOf(path), "\n", wxTOKEN_STRTOK);
    ASSERT_TRUE(lines.HasMoreTokens());
    EXPECT_EQ(lines.GetNextToken() + "\n", wxString::FromUTF8(recordHeader(RecordFormat::csv)));
    std::vector<int> perPort(runs * cards, 0);
    // Anchored at both ends, with all 3000 x in one piece, so a line that another one broke into
    // can't match. A second header fails too, since it doesn't begin with the time.
    const wxRegEx wellFormed("^2026-12-16T17:31:05\\.123Z,line-2,update,COM([0-9]+),.*,0,x{3000},12\\.500,.*\r$");
    while (lines.HasMoreTokens()) {
        const wxString line = lines.GetNextToken();
        ASSERT_TRUE(wellFormed.Matches(line)) << line.Left(120);
        long port = 0;
        wellFormed.GetMatch(line, 1).ToLong(&port);
        // at throws for a port outside COM1 to COM8, so a garbled number fails the test and
        // doesn't count elsewhere.
        ++perPort.at(static_cast<size_t>(port - 1));
    }
    // 150 for each of the eight ports, 1200 lines in all: nothing lost and nothing written twice.
    for (const int count : perPort)
        EXPECT_EQ(count, records);
}

// A record that does not fit (a full disk; here the file-size limit, which fails the write
// the same way) is reported, and leaves no part of a line behind.
TEST(RecordFile, ARecordThatCannotBeWrittenIsReportedAndLeavesNoPartialLine)
{
    TempDir folder;
    const wxString path = folder.file("records.jsonl");
    // The size limit and the ignored signal hold for a whole process, so they are set in a child
    // and the other tests keep theirs.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecordFile file;
        wxString reason;
        if (!file.open(path, nullptr, {}, reason) || !file.append(sample(), reason))
            _exit(2);
        // Going over the limit raises SIGXFSZ, which would end the process by default. Ignored, it
        // leaves write to fail with an error, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        // Room for the first record, which is already in the file, and 40 bytes of the second. A
        // write can therefore get part of the line in before the next one fails, and that part has
        // to be taken out again.
        const rlimit limit{static_cast<rlim_t>(recordLine(sample(), RecordFormat::jsonLines).size() + 40),
                           RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool refused = !file.append(sample(), reason) && !reason.empty();
        // 0 for a refusal with a reason, 1 for an append that passed or gave none; 2, above, means
        // that the file couldn't be prepared.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(contentsOf(path), wxString::FromUTF8(recordLine(sample(), RecordFormat::jsonLines)));
}

// A table an earlier version began goes on in its columns, said once when it is opened; a
// JSON Lines file takes the new keys beside the old records.
TEST(RecordFile, AnEarlierVersionsTableGoesOnInItsColumns)
{
    TempDir folder;
    const std::string earlier = recordHeader(RecordFormat::csv, RecordColumns::earlier)
                                + recordLine(sample(), RecordFormat::csv, RecordColumns::earlier);
    const std::string oldRecord = "{\"time\":\"2026-12-16T17:31:05.123Z\",\"station\":\"line-2\"}\n";
    // appended is what each of the two appends must add, and notices how often the hint to start a
    // new file may come. The table keeps rows of 15 columns to match its header; the JSON file
    // gets full records and needs no hint.
    const struct
    {
        const char* name;
        std::string start;
        std::string appended;
        size_t notices;
    } cases[] = {
        {"records.csv", earlier, recordLine(sample(), RecordFormat::csv, RecordColumns::earlier), 1},
        {"records.jsonl", oldRecord, recordLine(sample(), RecordFormat::jsonLines), 0},
    };
    for (const auto& c : cases) {
        const wxString path = writeText(folder.file(c.name), c.start);
        RecordFile file;
        wxString reason;
        Notices notices;
        ASSERT_TRUE(file.open(path, nullptr, notices.sink(), reason)) << reason;
        ASSERT_TRUE(file.append(sample(), reason)) << reason;
        ASSERT_TRUE(file.append(sample(), reason)) << reason;
        EXPECT_EQ(contentsOf(path), wxString::FromUTF8(c.start + c.appended + c.appended)) << c.name;
        const std::string said = notices.said();
        // Counted after two appends, so a hint repeated with each record would show up as more
        // than one.
        EXPECT_EQ(countOf(said, "start a new record file to record id, run, operator, order and fileSha256"),
                  c.notices)
            << said;
    }
}

// Every card of one run carries the run's identifier and one of its own; another run has
// another. Both are version 4 UUIDs.
TEST(StationRecord, OneRunIdForTheCardsOfARunAndAnIdForEachRecord)
{
    TempDir folder;
    const wxString path = folder.file("records.jsonl");
    std::vector<std::string> runs;
    // Each round stands for one run of the program, with a StationRecord of its own on the same
    // file. The operator and the order are set once per run and must turn up in each of its
    // records.
    for (int run = 0; run < 2; ++run) {
        StationRecord record("line-2", "update");
        record.setOperator("Rossi");
        record.setOrder("WO-7");
        wxString reason;
        ASSERT_TRUE(record.open(path, nullptr, {}, reason)) << reason;
        runs.push_back(record.runId().utf8_string());
        for (int card = 0; card < 3; ++card) {
            CardOutcome outcome;
            outcome.port = wxString::Format("COM%d", card + 1);
            outcome.started = "2026-12-16T17:30:52.623Z";
            outcome.fileSha256 = std::string(64, 'b');
            ASSERT_TRUE(record.add(outcome, reason)) << reason;
        }
    }
    EXPECT_NE(runs[0], runs[1]);
    // The third group starts with the version, 4, and the fourth with 8, 9, a or b, the variant of
    // such UUIDs.
    const wxRegEx uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> ids;
    wxStringTokenizer lines(contentsOf(path), "\n", wxTOKEN_STRTOK);
    size_t count = 0;
    while (lines.HasMoreTokens()) {
        const Json line = Json::parse(lines.GetNextToken().utf8_string());
        const std::string id = line["id"].get<std::string>();
        EXPECT_TRUE(uuid.Matches(id)) << id;
        EXPECT_EQ(line["run"].get<std::string>(), runs[count / 3]);
        EXPECT_EQ(line["started"], "2026-12-16T17:30:52.623Z");
        EXPECT_EQ(line["operator"], "Rossi");
        EXPECT_EQ(line["order"], "WO-7");
        EXPECT_EQ(line["fileSha256"], std::string(64, 'b'));
        ids.insert(id);
        ++count;
    }
    EXPECT_EQ(count, 6u);
    // A set drops duplicates, so six entries from six lines mean that no id came twice.
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_TRUE(uuid.Matches(runs[0])) << runs[0];
}

} // namespace
