// update --watch: a station's bench of simulated cards put in, updated, left and taken out
// while varnocfg-cli watches their ports, stopped as a technician stops it.
#include "json/json.h"
#include "tests/cli/runcli.h"
#include "tests/firmware/updatefixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The program's arguments are byte strings, so wx paths are converted to the file system's
// encoding first.
std::string path(const wxString& p)
{
    return std::string(p.fn_str());
}

// Asks at once and then about every 50 ms. The deadline is looked at only after a failed try, so
// the condition runs at least once, and a slow condition can make the wait longer than the given
// time. The steady clock keeps a change of the system time from shortening or stretching it.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds within = 20s)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

// A serial number of its own tells a card's result lines from those of an earlier card in the same
// socket.
varnosim::Options serial(const char* number, bool paced = false)
{
    varnosim::Options options;
    options.serial = number;
    options.paced = paced;
    return options;
}

class WatchCliTest : public ::testing::Test
{
protected:
    std::string firmware() { return path(writeFile(files, "update.frw", simFirmwareFile())); }

    SimulatedPorts ports;
    TempDir files;
};

} // namespace

// Without a terminal: one line per event; cards come and go with mixed results; Ctrl-C ends
// the session with its summary, and the exit code is the highest among the cards.
TEST_F(WatchCliTest, CardsComeAndGoWithALinePerEventAndASummaryAtTheEnd)
{
    ports.addCard(1, serial("SN0001"));
    // With this fault COM2's update ends with exit code 6, while the other ports go on.
    ports.addCard(2).setFaults(std::vector<std::string>{"reply=x:4E"});
    const std::string file = firmware();
    // Port 3 is watched from the start but gets its card only later.
    CliChild watch(ports.folder(), {"--port", "1-3", "--record", path(files.file("cards.csv")), "update", "--watch",
                                    file});
    // Both first results must be there before card 1 is stopped; otherwise it could be taken out
    // in the middle of its update.
    ASSERT_TRUE(eventually([&] { return watch.out().Contains("COM2: FAILED (exit code 6)"); })) << watch.out();
    ASSERT_TRUE(eventually([&] { return watch.out().Contains("COM1: OK, verified, SN0001, "); })) << watch.out();

    // Taken out, and a new card put in: that one is updated too, while COM2's stays.
    ports.card(1).stop();
    // The removal must have been noticed before the next card goes in, or the exchange could pass
    // for one card that stayed.
    ASSERT_TRUE(eventually([&] { return watch.out().Contains("COM1: card taken out"); })) << watch.out();
    ports.addCard(1, serial("SN0002"));
    ports.addCard(3, serial("SN0003"));
    ASSERT_TRUE(eventually([&] {
        return watch.out().Contains("COM1: OK, verified, SN0002") && watch.out().Contains("COM3: OK, verified, SN0003");
    })) << watch.out();
    // COM2's card is still in its socket. The pause gives a wrong second update time to show
    // before the session is ended.
    std::this_thread::sleep_for(2500ms);
    watch.signal(SIGINT);
    const CliRun run = watch.wait();

    EXPECT_EQ(run.exitCode, 6) << run.out << run.err;
    // Every line before the summary is a port's event.
    const wxString events = run.out.Left(size_t(std::max(run.out.Find("\nSession summary:"), 0)));
    // Trim works in place, so it gets a copy of the const text; without it a trailing line end
    // would give an empty line that fails the check. The '\0' switches off wxSplit's escape
    // character.
    for (const wxString& line : wxSplit(wxString(events).Trim(), '\n', '\0'))
        EXPECT_TRUE(line.StartsWith("COM") || line.StartsWith("Watching ")) << line;
    // The first and the last occurrence are at the same place only if the line was not printed
    // twice.
    EXPECT_EQ(run.out.Find("COM2: card found"), run.out.rfind("COM2: card found"))
        << "a card left in its socket is not updated again\n" << run.out;
    EXPECT_TRUE(run.out.Contains("Watching COM1-COM3 for cards to update with ")) << run.out;
    // COM1 counts two cards, SN0001 and SN0002. In all, three of four cards passed, which is 75 %.
    EXPECT_TRUE(run.out.Contains("\nSession summary:\n"
                                 "  COM1  passed 2, failed 0, not verified 0, yield 100 %\n"
                                 "  COM2  passed 0, failed 1, not verified 0, yield 0 %\n"
                                 "  COM3  passed 1, failed 0, not verified 0, yield 100 %\n"
                                 "  all   passed 3, failed 1, not verified 0, yield 75 %\n"))
        << run.out;
    wxString records;
    wxFFile(files.file("cards.csv")).ReadAll(&records);
    // The header plus four cards: two on COM1, one each on COM2 and COM3.
    EXPECT_EQ(records.Freq('\n'), 5u) << "a header and a record per card\n" << records;
    EXPECT_TRUE(records.Contains("SN0003")) << records;
}

// --json: one object a line per card, written as the card ends; --count ends the session.
TEST_F(WatchCliTest, JsonLinesNameEachCardAndTheCountEndsTheSession)
{
    ports.addCard(4, serial("SN0004"));
    // This fault leaves the card updated but not verified, which does not count as a failure: the
    // exit code below stays 0.
    ports.addCard(5).setFaults(std::vector<std::string>{"reply=x:3F"});
    // No signal is sent and runCli waits for the end, so the test returns only if the second
    // finished card ends the session.
    const CliRun run = runCli(ports.folder(), {"--port", "4,5", "--json", "update", "--watch", "--count", "2", firmware()});

    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    // The last line end is dropped first, or the split would give a third, empty line.
    const wxArrayString lines = wxSplit(run.out.BeforeLast('\n'), '\n', '\0');
    ASSERT_EQ(lines.size(), 2u) << run.out;
    // The two cards may finish in either order, so their objects are looked up by port and not by
    // line.
    std::map<std::string, Json> cards;
    for (const wxString& line : lines) {
        const Json card = Json::parse(line.utf8_string());
        cards[card["port"]] = card;
    }
    EXPECT_EQ(cards["COM4"]["result"], "ok");
    EXPECT_EQ(cards["COM4"]["verified"], true);
    EXPECT_EQ(cards["COM4"]["serial"], "SN0004");
    EXPECT_EQ(cards["COM4"]["model"], varnosim::kDefaultModel);
    EXPECT_EQ(cards["COM4"]["output"]["log"].back(), "Device firmware updated successfully!");
    // A SHA-256 is 32 bytes, written as 64 hex digits.
    EXPECT_EQ(cards["COM4"]["fileSha256"].get<std::string>().size(), 64u) << "the record names the file for good";
    EXPECT_EQ(cards["COM5"]["verified"], false);
    EXPECT_EQ(cards["COM5"]["problem"], "the card cannot check the image");
    // Card 5 was added without options and so reports the simulator's own serial number.
    EXPECT_EQ(cards["COM5"]["serial"], "SIM-000001");

    const CliRun refused = runCli(ports.folder(), {"update", "--count", "2", firmware()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.Contains("--count counts the cards of update --watch")) << refused.err;
}

// A stop in the middle of a card: the card is told that the update failed and ends
// interrupted; the session ends with the signal's code.
TEST_F(WatchCliTest, AStopMidCardEndsItInterruptedAndTellsTheCard)
{
    // The exit code is 128 plus the signal's number: SIGINT is 2 and gives 130, SIGHUP is 1 and
    // gives 129.
    for (const auto& [signal, code] : {std::pair{SIGINT, 130}, std::pair{SIGHUP, 129}}) {
        varnosim::Simulator& card = ports.addCard(6, serial("SN0006", true));
        card.setFaults(std::vector<std::string>{"delay=A:300"});
        CliChild watch(ports.folder(), {"--port", "6", "update", "--watch", firmware()});
        ASSERT_TRUE(eventually([&] { return watch.out().Contains("COM6: updating"); })) << watch.out();
        // The signal has to arrive while the update is running. If the card finished within this
        // wait, the run would report a result and not an interruption, so the card must stay slow
        // enough.
        std::this_thread::sleep_for(700ms);
        watch.signal(signal);
        const CliRun run = watch.wait();
        EXPECT_EQ(run.exitCode, code) << run.out << run.err;
        EXPECT_TRUE(run.out.Contains("COM6: interrupted, ")) << run.out;
        // The simulated card lives in the test and not in the watched process, so its state can
        // still be read after the run has ended.
        EXPECT_EQ(card.state().finishResult, '1') << signal;
        // An interrupted card counts as failed in the summary.
        EXPECT_TRUE(run.out.Contains("  COM6  passed 0, failed 1, not verified 0, yield 0 %\n")) << run.out;
    }
}

// On a terminal: the table of the ports redrawn in place, the card's result with its serial.
TEST_F(WatchCliTest, ATerminalShowsATableRedrawnInPlace)
{
    ports.addCard(7, serial("SN0007"));
    // A pseudo-terminal: the program writes to the terminal side and the test reads the master
    // side. O_NOCTTY keeps it from becoming the controlling terminal of the test.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // grantpt and unlockpt must come before the terminal side is opened.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    std::string shown;
    {
        // Output goes to the descriptor, so no output file is made and what wait returns as out is
        // empty; the checks use the text gathered in shown. The block ends the child before the
        // descriptors are closed.
        CliChild watch(ports.folder(), {"--port", "7,8", "update", "--watch", firmware()}, {}, "/dev/null", terminal);
        ASSERT_TRUE(eventually([&] {
            char buffer[4096];
            pollfd ready{master, POLLIN, 0};
            // A timeout of 0 takes only what is already there. A plain read would block while the
            // program is quiet, and the deadline in eventually would not be looked at.
            while (poll(&ready, 1, 0) > 0) {
                const ssize_t got = read(master, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                shown.append(buffer, size_t(got));
            }
            return shown.find("OK, verified, SN0007") != std::string::npos
                   && shown.find("take the card out") != std::string::npos;
        })) << shown;
        watch.signal(SIGINT);
        // Nothing is read after the signal, so the checks below rest on what was drawn while the
        // session was running.
        EXPECT_EQ(watch.wait().exitCode, 0);
    }
    close(terminal);
    close(master);
    // The sequence moves the cursor up three lines: one for COM7, one for COM8 and one for the
    // totals.
    EXPECT_NE(shown.find("\x1b[3A"), std::string::npos) << "two ports and the totals drawn over" << shown;
    EXPECT_NE(shown.find("COM8   no adapter"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Session: passed 1, failed 0, not verified 0, yield 100 %"), std::string::npos) << shown;
}
