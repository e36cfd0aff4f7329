#pragma once
// Runs the built varnocfg-cli as a technician would: from a program folder of its own
// (a link to the executable placed there), capturing its output and exit code.

#include "tests/support/tempdir.h"

#include <wx/ffile.h>
#include <wx/string.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

struct CliRun
{
    int exitCode = -1;
    wxString out;
    wxString err;
};

// A running varnocfg-cli, for tests that signal it or read its output while it works.
// Standard output goes to a file, or to the given descriptor (a pipe) when one is named.
class CliChild
{
public:
    CliChild(const wxString& folder, const std::vector<std::string>& arguments,
             const std::vector<std::string>& prefix = {}, const wxString& input = "/dev/null", int output = -1)
    {
        const std::string program = std::string(folder.fn_str()) + "/varnocfg-cli";
        symlink(VARNOCFG_CLI, program.c_str());

        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        const std::string inPath(input.fn_str());
        const std::string outPath(m_outputs.file("out").fn_str());
        const std::string errPath(m_outputs.file("err").fn_str());
        posix_spawn_file_actions_addopen(&files, 0, inPath.c_str(), O_RDONLY, 0);
        if (output >= 0)
            posix_spawn_file_actions_adddup2(&files, output, 1);
        else
            posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

        std::vector<std::string> words = prefix;
        words.push_back(program);
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&files);
    }
    ~CliChild()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CliChild(const CliChild&) = delete;
    CliChild& operator=(const CliChild&) = delete;

    void signal(int number) const { kill(m_pid, number); }

    wxString out() const { return contents("out"); }

    CliRun wait()
    {
        CliRun run;
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, 0) == m_pid)
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        m_pid = 0;
        run.out = contents("out");
        run.err = contents("err");
        return run;
    }

private:
    wxString contents(const wxString& name) const
    {
        wxString text;
        if (wxFileExists(m_outputs.file(name)))
            wxFFile(m_outputs.file(name)).ReadAll(&text, wxConvUTF8);
        return text;
    }

    TempDir m_outputs;
    pid_t m_pid = 0;
};

// The program is started as <folder>/varnocfg-cli; prefix words (e.g. a command that drops
// privileges) go before it. Standard input is the given file, or empty.
inline CliRun runCli(const wxString& folder, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& prefix = {}, const wxString& input = "/dev/null")
{
    return CliChild(folder, arguments, prefix, input).wait();
}
