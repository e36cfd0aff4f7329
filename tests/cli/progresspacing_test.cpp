// How often an update writes its progress as lines into a pipe or a file.
#include "cli/printing/progresspacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;

// The percents, each with its time in seconds since the start, at which a line is written.
std::vector<int> linesAt(const std::vector<std::pair<int, double>>& reports)
{
    ProgressPacing pacing;
    const ProgressPacing::Clock::time_point start{};
    pacing.start(start);
    std::vector<int> written;
    for (const auto& [percent, seconds] : reports) {
        const auto at = start + std::chrono::duration_cast<ProgressPacing::Clock::duration>(
                                    std::chrono::duration<double>(seconds));
        if (pacing.due(percent, at))
            written.push_back(percent);
    }
    return written;
}

} // namespace

TEST(ProgressPacingTest, ALineAtEachFurtherTenthAndAfterFiveSilentSeconds)
{
    // Fast work: one line per tenth reached, however many reports fall within it.
    EXPECT_EQ(linesAt({{3, 0.1}, {9, 0.2}, {10, 0.3}, {14, 0.4}, {25, 0.5}, {29, 0.6}, {100, 0.7}}),
              (std::vector<int>{10, 25, 100}));
    // Slow work: a line after five seconds without one, within the same tenth too.
    EXPECT_EQ(linesAt({{1, 1}, {2, 4.9}, {3, 5.0}, {4, 9.9}, {5, 10.1}, {10, 10.2}}), (std::vector<int>{3, 5, 10}));
}

TEST(ProgressPacingTest, ElapsedCountsFromTheStart)
{
    ProgressPacing pacing;
    const ProgressPacing::Clock::time_point start{};
    pacing.start(start + 2s);
    EXPECT_EQ(pacing.elapsedSeconds(start + 74s), 72);
}
