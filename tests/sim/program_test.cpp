// The varnocfg-sim program as a technician or the demo script runs it.
#include "simfixture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the command through the shell and returns what it wrote to standard output, empty if the
// pipe could not be opened. The status from pclose is dropped, so a test that needs the exit code
// appends `; echo "exit $?"` and looks for it in the text; one that needs messages from standard
// error adds 2>&1.
std::string run(const std::string& command)
{
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// The program in the background, its standard input and output on pipes, its standard error
// in a file when one is given.
class Program
{
public:
    // Forks and runs the program with the write end of one pipe as its output and the read end of
    // the other as its input. When a pipe cannot be made, no child is started and m_out stays
    // null, so firstLine returns an empty string and the test's check of the device name fails.
    explicit Program(std::vector<std::string> arguments, const std::string& errors = "")
    {
        int out[2];
        int in[2];
        if (::pipe(out) != 0 || ::pipe(in) != 0)
            return;
        m_pid = ::fork();
        // In the child, the parent's ends must be closed: while the child itself held the write
        // end of its own input, it could not see end of file there.
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::dup2(in[0], 0);
            ::close(out[0]);
            ::close(in[1]);
            // The file is truncated, so what waitFor finds in it comes from this run.
            if (!errors.empty())
                ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            // The first argument is the program's own path, by convention. The pointers lead into
            // the strings of arguments, which must stay unchanged until execv has copied them.
            std::vector<char*> argv{const_cast<char*>(VARNOCFG_SIM_PROGRAM)};
            for (std::string& a : arguments)
                argv.push_back(a.data());
            // execv needs the null pointer as the end of the list. It returns only on failure; the
            // child then leaves with 127 through _exit, which skips the exit handlers and buffered
            // output inherited from the test process.
            argv.push_back(nullptr);
            ::execv(VARNOCFG_SIM_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(in[0]);
        // The parent's copy of the write end is closed by now, so a program that ends gives
        // firstLine an end of file instead of blocking it.
        m_out = ::fdopen(out[0], "r");
        m_in = in[1];
    }
    // With WNOHANG, waitpid returns 0 only while the child still runs; it is then killed and
    // waited for, so no process or zombie outlives the test. A child that had already ended is
    // collected by that first call, and after terminate there is none left to wait for.
    ~Program()
    {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
        ::close(m_in);
    }
    // Sends the text as it is, so the caller supplies the newline; one call may carry several
    // commands.
    void type(const std::string& line) { [[maybe_unused]] const ssize_t n = ::write(m_in, line.data(), line.size()); }
    // Returns the next line at each call, not just the very first, without its newline. It blocks
    // until a line arrives, which the tests use to wait for the program to announce a device; at
    // end of file it returns an empty string.
    std::string firstLine()
    {
        char line[512] = {};
        if (!m_out || !std::fgets(line, sizeof line, m_out))
            return "";
        std::string text = line;
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    // Asks the program to stop and waits until it has. The result is its exit code, or -1 if a
    // signal ended it, so a test that expects 0 also checks that the program handles SIGTERM
    // itself.
    int terminate()
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        // The process has been collected and its number may be used again, so the destructor must
        // not signal it.
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    std::FILE* m_out = nullptr;
    int m_in = -1;
};

// A file that does not exist yet reads as empty, which lets waitFor start polling before the
// program has created it.
std::string fileText(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Waits up to five seconds for the file to hold the text.
bool waitFor(const std::string& path, const std::string& text)
{
    for (int waited = 0; waited < 5000; waited += 20) {
        if (fileText(path).find(text) != std::string::npos)
            return true;
        ::usleep(20000);
    }
    return false;
}

} // namespace

TEST(SimProgram, HelpDocumentsTheConventions)
{
    const std::string help = run(std::string(VARNOCFG_SIM_PROGRAM) + " --help");
    for (const char* expected : {"--link", "--state", "--trace", "--paced", "--fault", "2400 bit/s", "38400 bit/s",
                                 "VRNBOOT", "VRNAPP", "\"VARNO HT-40\"", "1E9705", "CRC-24/OpenPGP", "trailing FF",
                                 "256-byte pages", "120 KiB", "hangup", "stop-at", "id-extra", "no-etx",
                                 "--socket usb|fixed", "--arrive-every S", "--stay S", "--fault-on-arrival N:SPEC",
                                 "out [SOCKET]", "in [SOCKET]"})
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
}

TEST(SimProgram, VersionIsTheProjects)
{
    // The shell puts the exit code on a line of its own after the program's output, and comparing
    // the whole text leaves no room for extra output.
    const std::string out = run(std::string(VARNOCFG_SIM_PROGRAM) + " --version; echo \"exit $?\"");
    EXPECT_EQ(out, "varnocfg-sim " VARNOCFG_VERSION "\nexit 0\n");
}

TEST(SimProgram, MistakesEndWithAMessageAndCode2)
{
    const std::string out = run(std::string(VARNOCFG_SIM_PROGRAM) + " --fault nak=OFF0 2>&1; echo \"exit $?\"");
    EXPECT_NE(out.find("no request of the card starts with \"OFF0\""), std::string::npos) << out;
    EXPECT_NE(out.find("exit 2"), std::string::npos) << out;
}

TEST(SimProgram, RunsLinkedWithItsStateUntilTerminated)
{
    TempFolder folder;
    // TempFolder creates only its own folder, so the program has to make demo/ports itself.
    const std::string link = folder.file("demo/ports/com1");
    const std::string state = folder.file("card.state");
    Program program({"--link", link, "--state", state, "--field", "OF0=Garage", "--model", "HT-7"});
    const std::string device = program.firstLine();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
    {
        // The block closes the port before the program is told to stop.
        RawPort port(link, 2400);
        ASSERT_TRUE(port.isOpen());
        EXPECT_TRUE(replies(port, frameOf("MDLR"), frameOf("HT-7")));
        EXPECT_TRUE(replies(port, frameOf("OF0R"), frameOf("Garage")));
        EXPECT_TRUE(replies(port, frameOf("OF1WStation 2"), bytes("\x06")));
    }
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_NE(::access(link.c_str(), F_OK), 0) << "the link goes with the program";
    std::stringstream saved;
    // OF0 came from the command line and OF1 over the line, and both must be saved. terminate has
    // waited for the program's end, so the file is no longer being written.
    saved << std::ifstream(state).rdbuf();
    EXPECT_NE(saved.str().find("OF0 Garage\nOF1 Station 2\n"), std::string::npos) << saved.str();
}

TEST(SimProgram, EveryLinkIsACardOfItsOwn)
{
    TempFolder folder;
    const std::string com1 = folder.file("ports/com1");
    const std::string com2 = folder.file("ports/com2");
    const std::string com3 = folder.file("ports/com3");
    // Options before the first --link hold for all the cards, those after a --link for that card
    // alone: the model is shared, the state file belongs to the first card, the serial number and
    // the fault to the second.
    Program program({"--model", "HT-9", "--link", com1, "--state", folder.file("a.state"), "--link", com2,
                     "--serial", "OWN-7", "--fault", "silent", "--link", com3});
    // One device line is read for each card before any link is opened.
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(program.firstLine().rfind("/dev/pts/", 0), 0u) << "card " << k + 1;

    RawPort first(com1, 2400);
    RawPort second(com2, 2400);
    RawPort third(com3, 2400);
    EXPECT_TRUE(replies(first, frameOf("SRNR"), frameOf("SIM-000001")));
    EXPECT_TRUE(replies(first, frameOf("MDLR"), frameOf("HT-9"))) << "options before the links apply to all";
    // The default serial number follows the card's place: the third gets 000003 although the
    // second has a number of its own.
    EXPECT_TRUE(replies(third, frameOf("SRNR"), frameOf("SIM-000003")));
    EXPECT_TRUE(replies(third, frameOf("MDLR"), frameOf("HT-9")));
    EXPECT_TRUE(replies(first, frameOf("OF0WBench A"), bytes("\x06")));
    EXPECT_TRUE(replies(third, frameOf("OF0R"), frameOf(""))) << "each card keeps its own fields";
    EXPECT_FALSE(replies(second, frameOf("SRNR"), frameOf("OWN-7"))) << "a card's own fault stays with it";
    EXPECT_EQ(program.terminate(), 0);
    std::stringstream saved;
    saved << std::ifstream(folder.file("a.state")).rdbuf();
    EXPECT_NE(saved.str().find("OF0 Bench A\n"), std::string::npos) << saved.str();
}

TEST(SimProgram, CardsCannotShareAFile)
{
    const std::string sim = VARNOCFG_SIM_PROGRAM;
    // The first case shares a state file, given before the links and so meant for both cards; the
    // second names the same link twice.
    for (const char* arguments : {" --state /tmp/x.state --link /tmp/a --link /tmp/b 2>&1",
                                  " --link /tmp/a --link /tmp/a 2>&1"}) {
        const std::string out = run(sim + arguments + "; echo \"exit $?\"");
        EXPECT_NE(out.find("cannot share one file"), std::string::npos) << out;
        EXPECT_NE(out.find("exit 2"), std::string::npos) << out;
    }
}

// A link the technician made (a real adapter as COM1) or one a running card holds is never
// replaced; only a link a killed card left, to a pseudo-terminal that is gone, is taken and
// removed at the end.
TEST(SimProgram, LinksOnlyWhereNoOneElseDoes)
{
    TempFolder folder;
    const std::string link = folder.file("ports/com1");
    Program running({"--link", folder.file("ports/com2")});
    const std::string busy = running.firstLine();
    ASSERT_EQ(busy.rfind("/dev/pts/", 0), 0u) << busy;
    // The first target need not exist: a link that leads anywhere but to a pseudo-terminal is kept
    // even while its adapter is unplugged. The second is the device the running card holds.
    for (const std::string& target : {std::string("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"), busy}) {
        ::unlink(link.c_str());
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        // The code is 1 here, not the 2 of a mistake in the arguments: the command line is right,
        // but the link is taken.
        const std::string out = run(std::string(VARNOCFG_SIM_PROGRAM) + " --link " + link + " 2>&1; echo \"exit $?\"");
        EXPECT_NE(out.find(link + " already leads to " + target), std::string::npos) << out;
        EXPECT_NE(out.find("exit 1"), std::string::npos) << out;
        // readlink writes no terminating null; the zeroed buffer and the byte held back supply it.
        char kept[256] = {};
        EXPECT_EQ(::readlink(link.c_str(), kept, sizeof kept - 1), static_cast<ssize_t>(target.size()));
        EXPECT_EQ(kept, target) << "the link is left as it was";
    }

    ::unlink(link.c_str());
    ASSERT_EQ(::symlink("/dev/pts/999999", link.c_str()), 0);
    Program taking({"--link", link});
    const std::string device = taking.firstLine();
    RawPort port(link, 2400);
    ASSERT_TRUE(port.isOpen()) << "a left-over link leads to the new card, " << device;
    EXPECT_TRUE(replies(port, frameOf("MDLR"), frameOf("VARNO HT-40")));
    EXPECT_EQ(taking.terminate(), 0);
    // lstat looks at the link itself, whereas access would follow it and also fail for a link
    // still there but leading nowhere.
    struct stat info{};
    EXPECT_NE(::lstat(link.c_str(), &info), 0) << "and goes with it";
}

TEST(SimProgram, RefusesMistakesInCardsThatComeAndGo)
{
    // The arrival fault 3:reply=x:4E is well formed and is refused only for want of a socket; the
    // last case has a socket, so there the x in place of an arrival number is what is refused.
    const struct
    {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--socket serial", "--socket serial: expected usb or fixed"},
        {"--stay 0", "--stay 0: expected seconds, e.g. 2.5, more than 0"},
        {"--arrive-every 1.2345", "--arrive-every 1.2345: expected seconds"},
        {"--arrive-every -1", "--arrive-every -1: expected seconds"},
        {"--fault-on-arrival 3:reply=x:4E", "--fault-on-arrival needs cards that come and go"},
        {"--socket fixed --fault-on-arrival x:silent", "expected the cards' arrivals"},
    };
    for (const auto& c : cases) {
        const std::string out = run(std::string(VARNOCFG_SIM_PROGRAM) + " " + c.arguments + " 2>&1; echo \"exit $?\"");
        EXPECT_NE(out.find(c.message), std::string::npos) << c.arguments << ": " << out;
        EXPECT_NE(out.find("exit 2"), std::string::npos) << c.arguments << ": " << out;
    }
}

// Two fixed sockets: their devices are there from the start, the cards come after the wait,
// leave after their stay, and the next ones count on without sharing a serial number.
TEST(SimProgram, CardsComeAndGoOnTheirSchedule)
{
    TempFolder folder;
    const std::string errors = folder.file("errors");
    const std::string com1 = folder.file("ports/com1");
    // Taken before the program starts, so the time measured can only be longer than the schedule's
    // own.
    const auto started = std::chrono::steady_clock::now();
    Program program({"--socket", "fixed", "--arrive-every", "0.2", "--stay", "0.3", "--link", com1, "--link",
                     folder.file("ports/com2")},
                    errors);
    for (int k = 0; k < 2; ++k)
        ASSERT_EQ(program.firstLine().rfind("/dev/pts/", 0), 0u) << "socket " << k + 1;
    EXPECT_EQ(::access(com1.c_str(), F_OK), 0);
    ASSERT_TRUE(waitFor(errors, "card SIM-000003 in on")) << fileText(errors);
    // The third card needs an empty socket: 0.2 s until the first cards come, 0.3 s of their stay
    // and another 0.2 s of waiting make 700 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(700));
    ASSERT_TRUE(waitFor(errors, "card SIM-000004 in on")) << fileText(errors);
    const std::string told = fileText(errors);
    const std::size_t in = told.find("card SIM-000001 in on /dev/pts/");
    const std::size_t out = told.find("card SIM-000001 taken out of /dev/pts/");
    EXPECT_NE(told.find("fixed socket as " + com1 + ", no timing"), std::string::npos) << told;
    EXPECT_LT(in, out) << told;
    EXPECT_LT(out, told.find("card SIM-000003 in on")) << told;
    EXPECT_NE(told.find(" as " + com1 + "\n", in), std::string::npos) << told;
    EXPECT_EQ(program.terminate(), 0);
}

TEST(SimProgram, TakesCardsOutAndPutsThemInAsTold)
{
    TempFolder folder;
    const std::string errors = folder.file("errors");
    const std::string link = folder.file("ports/com1");
    Program program({"--socket", "usb", "--link", link}, errors);
    ASSERT_EQ(program.firstLine().rfind("/dev/pts/", 0), 0u);
    ASSERT_EQ(::access(link.c_str(), F_OK), 0);

    program.type("out\n");
    // The program acts on typed commands in its own time, so the test waits for the report before
    // it looks at the link.
    ASSERT_TRUE(waitFor(errors, "card SIM-000001 taken out")) << fileText(errors);
    EXPECT_NE(::access(link.c_str(), F_OK), 0) << "the device went with the card";
    // Two mistakes come before the valid command: the program must report them and carry on. The
    // next device line shows that it has reached the last one.
    program.type("out 7\nshake\nin " + link + "\n");
    const std::string device = program.firstLine();
    EXPECT_EQ(device.rfind("/dev/pts/", 0), 0u) << "a new device for the new card: " << device;
    RawPort port(link, 38400);
    ASSERT_TRUE(port.isOpen());
    EXPECT_TRUE(replies(port, frameOf("GETID"), frameOf("VRNBOOT")));
    const std::string told = fileText(errors);
    EXPECT_NE(told.find("card SIM-000002 in on " + device + " as " + link), std::string::npos) << told;
    EXPECT_NE(told.find("no socket 7"), std::string::npos) << told;
    EXPECT_NE(told.find("\"shake\" is no command"), std::string::npos) << told;
    EXPECT_EQ(program.terminate(), 0);
}
