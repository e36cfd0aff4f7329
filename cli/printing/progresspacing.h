#pragma once
// When long work writes its progress as lines (standard output is a pipe or a file, not a
// terminal that redraws a bar): often enough that a line's log never falls silent for the
// length of an update, seldom enough that it stays readable. A line is due at every further
// tenth of the work, and after five seconds without one however slow the work goes.

#include <chrono>

class ProgressPacing
{
public:
    using Clock = std::chrono::steady_clock;

    // The work starts now: elapsed time counts from here.
    void start(Clock::time_point now);
    // Whether a line is due at `percent` (0 to 100) at `now`; when it is, the line counts
    // as written.
    bool due(int percent, Clock::time_point now);
    // Whole seconds since start.
    long elapsedSeconds(Clock::time_point now) const;

private:
    Clock::time_point m_start;
    Clock::time_point m_lastLine;
    int m_lastStep = 0; // tenths of the work reached at the last line
};
