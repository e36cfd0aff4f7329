/*
 * Counts the running process's own /proc entries, one per thread or open descriptor; a folder that
 * cannot be read throws instead of counting as zero.
 */
#include "tests/soak/processresources.h"

#include <filesystem>

namespace {

std::size_t entries(const char* folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

ProcessResources processResources()
{
    return {entries("/proc/self/task"), entries("/proc/self/fd") - 1};
}
