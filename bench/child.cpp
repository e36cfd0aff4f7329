/*
 * Starts a child process and gathers its figures in a fixed order: awaitEnd applies the time limit
 * and reports file changes, waitid sees the end without reaping, writeCalls reads /proc, and then
 * wait4 reaps the child and hands over its CPU times. The order matters because the child's /proc
 * entry goes with the reaping. cpuSecondsOf stands apart: it samples a process that is still
 * running, which a FileWatch callback can do with the process id it receives.
 */
#include "bench/child.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// The kernel's count of write system calls; readable until the child is reaped.
long writeCalls(pid_t child)
{
    std::FILE* io = std::fopen(("/proc/" + std::to_string(child) + "/io").c_str(), "r");
    if (!io)
        return -1;
    // Stays -1 when no line of the file matches.
    long count = -1;
    char line[128];
    while (std::fgets(line, sizeof line, io))
        if (std::sscanf(line, "syscw: %ld", &count) == 1)
            break;
    std::fclose(io);
    return count;
}

// Waits for the child to end without reaping it, telling the watch about each write to its
// file, for at most limitSeconds (0: no limit). False when the time ran out.
bool awaitEnd(pid_t child, double limitSeconds, const FileWatch* watch)
{
    // A pidfd turns readable when the child ends, so one poll can wait for the end, the file and
    // the deadline together.
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (ended < 0)
        return true;
    // Non-blocking, so that the loop emptying the queue below stops once nothing is left.
    const int changes = watch ? inotify_init1(IN_CLOEXEC | IN_NONBLOCK) : -1;
    if (changes >= 0)
        inotify_add_watch(changes, watch->path.c_str(), IN_MODIFY);
    const auto deadline = Clock::now() + std::chrono::duration<double>(limitSeconds);
    bool inTime = true;
    for (;;) {
        int wait = -1;
        if (limitSeconds > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            // Clamped at zero because poll takes a negative time-out as waiting without end, which
            // is what -1 is used for when there is no limit.
            wait = static_cast<int>(std::max<long long>(0, left.count()));
        }
        pollfd fds[2] = {{ended, POLLIN, 0}, {changes, POLLIN, 0}};
        const int ready = poll(fds, changes >= 0 ? 2 : 1, wait);
        if (ready == 0) {
            kill(child, SIGKILL);
            inTime = false;
            break;
        }
        // The end is looked at before the file, so a write noticed together with the end is no
        // longer reported.
        if (ready < 0 || (fds[0].revents & POLLIN))
            break;
        if (fds[1].revents & POLLIN) {
            // However many events are queued, they are drained first and lead to a single call of
            // changed.
            char events[4096];
            while (read(changes, events, sizeof events) > 0) {
            }
            watch->changed(child);
        }
    }
    if (changes >= 0)
        close(changes);
    close(ended);
    return inTime;
}

} // namespace

ChildRun runChild(const std::vector<std::string>& words, const std::string& folder, const std::string& outputPath,
                  double limitSeconds, const FileWatch* watch)
{
    // The spawn call wants pointers to writable characters and a closing null pointer; the copy
    // owns those characters and has to outlive the call.
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& word : copy)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string output = outputPath.empty() ? "/dev/null" : outputPath;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The actions run in the order added. Opening comes before the folder change, so a relative
    // outputPath counts from the caller's folder, and duplicating descriptor 1 onto 2 lets output
    // and errors share one file position.
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addchdir_np(&files, folder.c_str());

    ChildRun run;
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        run.started = true;
        if (limitSeconds > 0 || watch)
            run.timedOut = !awaitEnd(child, limitSeconds, watch);
        siginfo_t ended{};
        // WNOWAIT leaves the ended child unreaped, so its write count can still be read on the
        // next line.
        waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT);
        run.writeCalls = writeCalls(child);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        // A child ended by a signal, such as the kill at the time limit, has no exit status and
        // gives -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    posix_spawn_file_actions_destroy(&files);
    return run;
}

double cpuSecondsOf(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string stat;
    if (!std::getline(file, stat))
        return -1;
    // The name in parentheses may hold spaces; the fields after it are plain. utime and
    // stime are the 14th and 15th fields, the 12th and 13th after the name.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    // The text now begins at the 3rd field; skipping 11 fields passes the 3rd to the 13th and
    // leaves utime next.
    std::string field;
    for (int i = 0; i < 11 && fields >> field; ++i) {
    }
    long long user = 0;
    long long system = 0;
    if (!(fields >> user >> system))
        return -1;
    // The fields count clock ticks: at 100 ticks a second, 150 user and 50 system ticks make 2
    // seconds.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
