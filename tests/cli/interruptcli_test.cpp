// varnocfg-cli stopped by Ctrl-C, SIGTERM, SIGHUP or a closed pipe in the middle of its work:
// it ends at an exchange boundary, says what was done and leaves the port free.
#include "json/json.h"
#include "serial/com_posix.h"
#include "tests/cli/runcli.h"
#include "tests/firmware/updatefixture.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace {

// Starts the command-line tool as a child process against a simulated card, breaks it off in the
// middle of its work, and checks the exit code, the closing message and that the port can be
// opened again. Each test sets a delay on its card before it starts the child, because the delay
// keeps the work going long enough to be caught halfway. The child reaches the card through the
// fixture's port folder, while the test watches the simulator's state or the child's output to
// choose the moment.
std::string path(const wxString& p)
{
    return std::string(p.fn_str());
}

// Polls for up to five seconds.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the clock, so one that already holds returns at once without
    // a sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class InterruptCliTest : public ::testing::Test
{
protected:
    // The port is free again at once: no lock or exclusive mark was left behind.
    void expectPortFree(int n, uint32_t baud)
    {
        com_posix port(nullptr, ports.names());
        EXPECT_TRUE(port.openPort(static_cast<uint8_t>(n), baud, 8, 0, 0, 0)) << "COM" << n << " still held";
    }

    TempDir dir;
    SimulatedPorts ports;
};

} // namespace

TEST_F(InterruptCliTest, AnInterruptedUpdateEndsTheBootloaderSessionAsFailed)
{
    struct
    {
        int signal;
        int exitCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    const std::string file = path(writeFile(dir, "update.frw", simFirmwareFile()));
    for (const auto& c : cases) {
        varnosim::Options slow;
        varnosim::Simulator& card = ports.addCard(3, slow);
        ASSERT_TRUE(card.setFaults(std::vector<std::string>{"delay=A:150"}));
        CliChild child(ports.folder(), {"update", file});
        ASSERT_TRUE(eventually([&] { return child.out().Contains("Erasing application sector: OK!"); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        child.signal(c.signal);
        const CliRun run = child.wait();

        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.EndsWith("Programming Flash application sector: INTERRUPTED!\n"
                                     "Device firmware update interrupted!\n"))
            << run.out;
        EXPECT_TRUE(run.err.StartsWith("varnocfg-cli: Stopping: each card ends at its next step")) << run.err;
        EXPECT_TRUE(run.err.Contains("Interrupted: the bootloader on COM3 was told that the update failed"))
            << run.err;
        EXPECT_EQ(card.state().finishResult, '1') << "the card saw 'q' '1'";
        EXPECT_FALSE(card.state().storedCrc.has_value()) << "no CRC after an interrupted programming";
        expectPortFree(3, 38400);
    }
}

TEST_F(InterruptCliTest, AnInterruptedWriteNamesTheFieldsOnTheCard)
{
    varnosim::Options options;
    for (size_t i = 0; i < options.fields.size(); ++i)
        options.fields[i] = "old";
    varnosim::Simulator& card = ports.addCard(1, options);
    ASSERT_TRUE(card.setFaults(std::vector<std::string>{"delay=OF:300"}));
    CliChild child(ports.folder(), {"write", "name=N", "address1=A1", "address2=A2", "internet2=I2"});
    ASSERT_TRUE(eventually([&] { return card.state().fields[1] == "A1"; }));
    child.signal(SIGTERM);
    const CliRun run = child.wait();

    EXPECT_EQ(run.exitCode, 143);
    const varnosim::CardState state = card.state();
    EXPECT_EQ(state.fields[7], "old") << "the fields after the interrupt were not sent";
    // The signal can arrive before or during the address2 exchange. An exchange under way is
    // completed, so the card's own field decides which of the two messages is right.
    const wxString written = state.fields[2] == "A2" ? "name, address1, address2; internet2" : "name, address1; address2";
    EXPECT_TRUE(run.err.Contains("Interrupted: written to the card: " + written + " and the fields after it were not sent."))
        << run.err;
    expectPortFree(1, 2400);
}

TEST_F(InterruptCliTest, AClosedPipeEndsAReadInOrder)
{
    varnosim::Simulator& card = ports.addCard(1);
    ASSERT_TRUE(card.setFaults(std::vector<std::string>{"delay=OF:100"}));
    int pipeEnds[2];
    // Close-on-exec keeps the read end out of the child. A reader left open there would keep its
    // writes from failing after the test closes its own end.
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    CliChild child(ports.folder(), {"read"}, {}, "/dev/null", pipeEnds[1]);
    close(pipeEnds[1]);
    // The reader takes the first line only, as "head -1" does, and goes.
    char first[64] = {};
    ASSERT_GT(read(pipeEnds[0], first, sizeof first - 1), 0);
    close(pipeEnds[0]);
    const CliRun run = child.wait();

    // 128 plus 13, the number of SIGPIPE.
    EXPECT_EQ(run.exitCode, 141);
    EXPECT_TRUE(run.err.Contains("Standard output cannot be written: the card was not read to the end.")) << run.err;
    expectPortFree(1, 2400);
}

// Ctrl-C in a run of several cards stops only the cards still running: one that had failed
// keeps its own result. A second Ctrl-C does not sit out a card's ten-second wait: each
// running bootloader hears 'q' '1' at once, each card gets its record, and the run ends.
TEST_F(InterruptCliTest, ASecondInterruptEndsARunOfCardsAtOnceAndKeepsWhatHadEnded)
{
    varnosim::Options otherSignature;
    otherSignature.signature = {0x1E, 0x95, 0x0F};
    ports.addCard(1, otherSignature);
    varnosim::Simulator& hung = ports.addCard(2);
    ASSERT_TRUE(hung.setFaults(std::vector<std::string>{"no-reply=A@2"}));
    varnosim::Simulator& slow = ports.addCard(3);
    ASSERT_TRUE(slow.setFaults(std::vector<std::string>{"delay=A:150"}));
    const std::string file = path(writeFile(dir, "update.frw", simFirmwareFile()));
    const std::string records = path(dir.file("records.jsonl"));
    CliChild child(ports.folder(), {"--port", "1-3", "--record", records, "update", file});
    // COM2 has its first block: the second, which it never acknowledges, is on its way.
    ASSERT_TRUE(eventually([&] { return child.out().Contains("COM1: Checking device signature: FAILED!")
                                        && child.out().Contains("COM3: Erasing application sector: OK!")
                                        && hung.state().flash[0] != 0xFF; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    child.signal(SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto second = std::chrono::steady_clock::now();
    child.signal(SIGINT);
    const CliRun run = child.wait();
    EXPECT_LT(std::chrono::steady_clock::now() - second, std::chrono::seconds(2)) << "COM2 waited for its block";

    EXPECT_EQ(run.exitCode, 130) << run.out << run.err;
    EXPECT_TRUE(run.out.Contains("  COM1  FAILED (exit code 6): Device signature 1E 95 0F")) << run.out;
    EXPECT_TRUE(run.out.Contains("  COM2  FAILED (exit code 130): Interrupted: the bootloader on COM2 was sent that "
                                 "the update failed but did not acknowledge it"))
        << run.out;
    EXPECT_TRUE(run.out.Contains("  COM3  FAILED (exit code 130): Interrupted: ")) << run.out;
    EXPECT_TRUE(run.err.EndsWith("varnocfg-cli: Interrupted: 2 of 3 cards were stopped before they ended (COM2, "
                                 "COM3); the others ended on their own.\n"))
        << run.err;
    // The run does not wait for the cards to take the bytes in: the simulated cards may
    // read them just after it has gone.
    EXPECT_TRUE(eventually([&] { return hung.state().finishResult == '1'; }));
    EXPECT_TRUE(eventually([&] { return slow.state().finishResult == '1'; }));

    wxString text;
    wxFFile(records).ReadAll(&text);
    std::map<std::string, Json> byPort;
    for (const wxString& line : wxSplit(text.BeforeLast('\n'), '\n', '\0')) {
        const Json record = Json::parse(line.utf8_string());
        byPort[record["port"]] = record;
    }
    ASSERT_EQ(byPort.size(), 3u) << text;
    EXPECT_EQ(byPort["COM1"]["result"], "failed");
    EXPECT_EQ(byPort["COM1"]["exitCode"], 6);
    for (const char* port : {"COM2", "COM3"}) {
        EXPECT_EQ(byPort[port]["result"], "interrupted") << port;
        EXPECT_EQ(byPort[port]["exitCode"], 130) << port;
        EXPECT_TRUE(wxString::FromUTF8(byPort[port]["problem"].get<std::string>()).StartsWith("Interrupted: "))
            << byPort[port];
    }
    for (int n = 1; n <= 3; ++n)
        expectPortFree(n, 38400);
}

// A closed pipe stops a run of several cards as it stops one.
TEST_F(InterruptCliTest, AClosedPipeEndsARunOfCards)
{
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(ports.addCard(static_cast<uint8_t>(n)).setFaults(std::vector<std::string>{"delay=A:150"}));
    const std::string file = path(writeFile(dir, "update.frw", simFirmwareFile()));
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    CliChild child(ports.folder(), {"--port", "1,2", "update", file}, {}, "/dev/null", pipeEnds[1]);
    close(pipeEnds[1]);
    char first[64] = {};
    ASSERT_GT(read(pipeEnds[0], first, sizeof first - 1), 0);
    close(pipeEnds[0]);
    const auto closed = std::chrono::steady_clock::now();
    const CliRun run = child.wait();

    EXPECT_EQ(run.exitCode, 141) << run.err;
    EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(2)) << "the cards went on into nothing";
    for (int n = 1; n <= 2; ++n)
        expectPortFree(n, 38400);
}
