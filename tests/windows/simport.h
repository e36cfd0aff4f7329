#pragma once
// The COM port on which the test run placed a simulated card, and the card's answers.

#include "serial/com_win32.h"
#include "serial/commevent.h"

#include <wx/event.h>

#include <cstdint>
#include <vector>

// VARNOCFG_SIM_PORT; fails the calling test when the run did not set it.
uint8_t simulatedCardPort();

// Collects the receive notifications a port posts.
class ReceivedEvents : public wxEvtHandler
{
public:
    ReceivedEvents();
    // Handles what has been posted so far and answers the byteCount of each event.
    std::vector<uint32_t> take();

private:
    std::vector<uint32_t> m_counts;
};

// The simulated card's application speed and framing.
bool openApplication(com_win32& port, uint8_t number);

// User and kernel time of this process so far, all its threads, in seconds.
double processorSeconds();
