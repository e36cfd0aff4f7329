/*
 * Decides from the percentage and the time passed in when a progress line is due; start must come
 * before the first due, which measures from the times it sets.
 */
#include "cli/printing/progresspacing.h"

namespace {

constexpr int kStepPercent = 10;
constexpr auto kLongestSilence = std::chrono::seconds(5);

} // namespace

void ProgressPacing::start(Clock::time_point now)
{
    m_start = now;
    m_lastLine = now;
    m_lastStep = 0;
}

bool ProgressPacing::due(int percent, Clock::time_point now)
{
    const int step = percent / kStepPercent;
    // A jump from 9 to 35 percent gives one line, not three: the step goes from 0 to 3 at once.
    if (step <= m_lastStep && now - m_lastLine < kLongestSilence)
        return false;
    m_lastStep = step;
    m_lastLine = now;
    return true;
}

long ProgressPacing::elapsedSeconds(Clock::time_point now) const
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(now - m_start).count());
}
