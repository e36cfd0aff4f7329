#pragma once
// A port opened by number on a pseudo-terminal, with a handler that records the receive
// events the port posts.

#include "serial/com_posix.h"
#include "serial/commevent.h"
#include "serial/portnames.h"
#include "tests/serial/ptypeer.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>

#include <chrono>
#include <thread>
#include <time.h>
#include <vector>

class EventRecorder : public wxEvtHandler
{
public:
    EventRecorder() { Bind(wxEVT_COMM_RECEIVE, &EventRecorder::onReceive, this); }

    // Handles what has been queued so far and answers the byte counts of all events seen.
    const std::vector<uint32_t>& seen()
    {
        // The console application these tests run under is no wxApp, which wxTheApp
        // would claim it to be.
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        return m_byteCounts;
    }

private:
    void onReceive(wxCommEvent& event) { m_byteCounts.push_back(event.byteCount); }

    std::vector<uint32_t> m_byteCounts;
};

inline void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Milliseconds since an arbitrary start, of wall time and of the whole process's CPU time.
inline double clockMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

class PortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.ok());
    }

    bool openApplicationLink() { return port.openPort(peer.port(), 2400, 8, 0, 0, 0); }

    PtyPeer peer;
    EventRecorder handler;
    com_posix port{&handler, peer.names()};
};
