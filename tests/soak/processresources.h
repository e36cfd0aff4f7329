#pragma once
// What a process holds that a finished run must have given back.
#include <cstddef>

struct ProcessResources
{
    std::size_t threads = 0;
    std::size_t descriptors = 0;
};

// Counted in /proc/self/task and /proc/self/fd (the descriptor used to list the folder
// left out).
ProcessResources processResources();
