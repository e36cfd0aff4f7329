#pragma once
// Runs the built varnocfg-cli as a technician would: from a program folder of its own
// (a link to the executable placed there), capturing its output and exit code.

#include "tests/support/tempdir.h"

#include <wx/ffile.h>
#include <wx/string.h>

#include <fcntl.h>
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

// The program is started as <folder>/varnocfg-cli, or as the given executable when one is
// named; prefix words (e.g. a command that drops privileges) go before it. Standard input
// is the given file, or empty.
inline CliRun runCli(const wxString& folder, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& prefix = {}, const wxString& input = "/dev/null")
{
    const std::string program = std::string(folder.fn_str()) + "/varnocfg-cli";
    symlink(VARNOCFG_CLI, program.c_str());

    TempDir outputs;
    const std::string outPath(outputs.file("out").fn_str());
    const std::string errPath(outputs.file("err").fn_str());
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string inPath(input.fn_str());
    posix_spawn_file_actions_addopen(&files, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> words = prefix;
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    CliRun run;
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    wxFFile(outputs.file("out")).ReadAll(&run.out, wxConvUTF8);
    wxFFile(outputs.file("err")).ReadAll(&run.err, wxConvUTF8);
    return run;
}
