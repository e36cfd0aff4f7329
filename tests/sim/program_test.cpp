// The varnocfg-sim program as a technician or the demo script runs it.
#include "simfixture.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

// The program in the background, its standard output on a pipe.
class Program
{
public:
    explicit Program(std::vector<std::string> arguments)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            std::vector<char*> argv{const_cast<char*>(VARNOCFG_SIM_PROGRAM)};
            for (std::string& a : arguments)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(VARNOCFG_SIM_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = ::fdopen(out[0], "r");
    }
    ~Program()
    {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
    }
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
    int terminate()
    {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    std::FILE* m_out = nullptr;
};

} // namespace

TEST(SimProgram, HelpDocumentsTheConventions)
{
    const std::string help = run(std::string(VARNOCFG_SIM_PROGRAM) + " --help");
    for (const char* expected : {"--link", "--state", "--trace", "--paced", "--fault", "2400 bit/s", "38400 bit/s",
                                 "VRNBOOT", "VRNAPP", "\"VARNO HT-40\"", "1E9705", "CRC-24/OpenPGP", "trailing FF",
                                 "256-byte pages", "120 KiB", "hangup", "stop-at", "id-extra", "no-etx"})
        EXPECT_NE(help.find(expected), std::string::npos) << expected;
}

TEST(SimProgram, VersionIsTheProjects)
{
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
    const std::string link = folder.file("demo/ports/com1");
    const std::string state = folder.file("card.state");
    Program program({"--link", link, "--state", state, "--field", "OF0=Garage", "--model", "HT-7"});
    const std::string device = program.firstLine();
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
    {
        RawPort port(link, 2400);
        ASSERT_TRUE(port.isOpen());
        EXPECT_TRUE(replies(port, frameOf("MDLR"), frameOf("HT-7")));
        EXPECT_TRUE(replies(port, frameOf("OF0R"), frameOf("Garage")));
        EXPECT_TRUE(replies(port, frameOf("OF1WStation 2"), bytes("\x06")));
    }
    EXPECT_EQ(program.terminate(), 0);
    EXPECT_NE(::access(link.c_str(), F_OK), 0) << "the link goes with the program";
    std::stringstream saved;
    saved << std::ifstream(state).rdbuf();
    EXPECT_NE(saved.str().find("OF0 Garage\nOF1 Station 2\n"), std::string::npos) << saved.str();
}

TEST(SimProgram, EveryLinkIsACardOfItsOwn)
{
    TempFolder folder;
    const std::string com1 = folder.file("ports/com1");
    const std::string com2 = folder.file("ports/com2");
    const std::string com3 = folder.file("ports/com3");
    Program program({"--model", "HT-9", "--link", com1, "--state", folder.file("a.state"), "--link", com2,
                     "--serial", "OWN-7", "--fault", "silent", "--link", com3});
    for (int k = 0; k < 3; ++k)
        ASSERT_EQ(program.firstLine().rfind("/dev/pts/", 0), 0u) << "card " << k + 1;

    RawPort first(com1, 2400);
    RawPort second(com2, 2400);
    RawPort third(com3, 2400);
    EXPECT_TRUE(replies(first, frameOf("SRNR"), frameOf("SIM-000001")));
    EXPECT_TRUE(replies(first, frameOf("MDLR"), frameOf("HT-9"))) << "options before the links apply to all";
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
    for (const std::string& target : {std::string("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"), busy}) {
        ::unlink(link.c_str());
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        const std::string out = run(std::string(VARNOCFG_SIM_PROGRAM) + " --link " + link + " 2>&1; echo \"exit $?\"");
        EXPECT_NE(out.find(link + " already leads to " + target), std::string::npos) << out;
        EXPECT_NE(out.find("exit 1"), std::string::npos) << out;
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
    struct stat info{};
    EXPECT_NE(::lstat(link.c_str(), &info), 0) << "and goes with it";
}
