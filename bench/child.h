#pragma once
// Runs a program to its end and keeps what the kernel counted for it.
#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

struct ChildRun
{
    int exitCode = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;   // user and system, all its threads
    long writeCalls = -1;    // write system calls of all its threads; -1 when not known
    bool started = false;    // false when the program could not be started at all
    bool timedOut = false;   // it was killed at its time limit
};

// Told, with the program's process id, each time the file at path is written while the
// program runs.
struct FileWatch
{
    std::string path;
    std::function<void(pid_t)> changed;
};

// Standard output and error go to outputPath (or /dev/null when empty); the working folder
// is folder. The program is looked up in the path unless given by its path. With
// limitSeconds above 0, a program still running after that long is killed.
ChildRun runChild(const std::vector<std::string>& words, const std::string& folder,
                  const std::string& outputPath = {}, double limitSeconds = 0,
                  const FileWatch* watch = nullptr);

// User and system time of a running process so far, all its threads; negative when it
// cannot be read.
double cpuSecondsOf(pid_t process);
