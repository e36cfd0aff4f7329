#pragma once
// Runs a program to its end and keeps what the kernel counted for it.
#include <string>
#include <vector>

struct ChildRun
{
    int exitCode = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;   // user and system, all its threads
    long maxRssKiB = 0;
    long writeCalls = -1;    // write system calls of all its threads; -1 when not known
};

// Standard output and error go to outputPath (or /dev/null when empty); the working folder
// is folder.
ChildRun runChild(const std::vector<std::string>& words, const std::string& folder,
                  const std::string& outputPath = {});
