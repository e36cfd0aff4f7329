/*
 * Times the window program from just before its spawn until xdotool finds its main window, then
 * terminates it. The simulated card is started on COM1 beforehand, so its start-up is not in the
 * figure. The title search covers the whole display, which is why a window already there ends the
 * run before anything is spawned.
 */
#include "bench/benches.h"
#include "bench/child.h"
#include "bench/programfolder.h"
#include "sim/simulator.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The main window's title in English, the language the bench folder's settings name.
const char kMainWindowTitle[] = "VARNO configuration utility";

bool mainWindowShown(const std::string& folder)
{
    return runChild({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", kMainWindowTitle}, folder).exitCode == 0;
}

} // namespace

bool benchStartup(double& seconds, std::string& why)
{
    if (!std::getenv("DISPLAY")) {
        why = "no display";
        return false;
    }
    ProgramFolder folder;
    varnosim::Options options;
    options.linkPath = folder.com1();
    varnosim::Simulator card(options);
    if (!folder.ok() || !card.start(&why))
        return false;
    if (mainWindowShown(folder.path())) {
        why = "a main window is already on this display";
        return false;
    }

    std::string program = folder.file("varnocfg");
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The actions run in this order in the child: descriptor 1 must be open on /dev/null before it
    // is duplicated onto 2. The directory change affects the child alone.
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addchdir_np(&files, folder.path().c_str());
    const auto start = Clock::now();
    pid_t gui = 0;
    const bool started = posix_spawn(&gui, argv[0], &files, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    if (!started) {
        why = "varnocfg did not start";
        return false;
    }
    bool shown = false;
    // Each look runs xdotool once, so the figure is only as fine as that run plus the 2 ms pause.
    while (!shown && Clock::now() - start < std::chrono::seconds(30)) {
        shown = mainWindowShown(folder.path());
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The time is already taken, so shutting down is not counted; waitpid then reaps the child
    // before the card and folder are destroyed.
    kill(gui, SIGTERM);
    waitpid(gui, nullptr, 0);
    if (!shown)
        why = "the main window did not appear within 30 s";
    return shown;
}
