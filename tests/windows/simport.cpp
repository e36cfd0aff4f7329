#include "tests/windows/simport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <windows.h>

#include <cstdlib>

uint8_t simulatedCardPort()
{
    const char* value = std::getenv("VARNOCFG_SIM_PORT");
    const int number = value ? std::atoi(value) : 0;
    EXPECT_GT(number, 0) << "VARNOCFG_SIM_PORT is not set: run tools/windows/wine-tests.sh";
    return static_cast<uint8_t>(number);
}

ReceivedEvents::ReceivedEvents()
{
    Bind(wxEVT_COMM_RECEIVE, [this](wxCommEvent& event) { m_counts.push_back(event.byteCount); });
}

std::vector<uint32_t> ReceivedEvents::take()
{
    // Through the application: the handler's own ProcessPendingEvents, called with nothing
    // pending, fails a check and returns with the handler's queue lock still held, and the
    // port's watcher then blocks for good in its next wxQueueEvent.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    std::vector<uint32_t> counts;
    counts.swap(m_counts);
    return counts;
}

bool openApplication(com_win32& port, uint8_t number)
{
    return port.openPort(number, 2400, 8, 0, 0, 0);
}

double processorSeconds()
{
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 1e7;
}
