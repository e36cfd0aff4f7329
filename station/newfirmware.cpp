/*
 * Asks a freshly updated card who it is and puts the reply into that card's outcome.
 * askNewFirmware opens the port, reads two fields and closes the port again, all against one
 * deadline; noteNewFirmware then takes its answer and settles the exit code. Silence comes back in
 * the answer, not as an error.
 */
#include "station/newfirmware.h"

#include "card/cancellation.h"
#include "card/cardprotocol.h"
#include "card/workshopdata.h"
#include "serial/serialport.h"
#include "serial/ticks.h"
#include "station/exitcode.h"

#include <wx/intl.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr uint32_t kApplicationBaudRate = 2400;
// A port that does not open yet (the adapter settling after the bootloader let go) is
// tried again after this long.
constexpr uint32_t kReopenPauseMs = 100;

// One field with one try at a time, so that the wait looks at the stop between tries.
bool readField(SerialPort& port, const std::string& code, wxString& value, const Deadline& deadline,
               const CancelFlag* stop)
{
    while (!deadline.expired() && !cancelRequested(stop)) {
        // With 300 ms left a try gets at most 300; the floor of 1 avoids a zero timeout when the
        // deadline passes just after the loop's check.
        if (readCardField(port, code, value, std::min(kFieldReadTimeout, std::max<uint32_t>(deadline.remaining(), 1)),
                          1))
            return true;
    }
    return false;
}

} // namespace

wxString newFirmwareSilentText()
{
    return _("the new firmware did not answer");
}

NewFirmwareAnswer askNewFirmware(SerialPort& port, uint8_t number, const CancelFlag* stop, uint32_t waitMs)
{
    NewFirmwareAnswer answer;
    const Deadline deadline(waitMs);
    while (!port.isOpen() && !deadline.expired() && !cancelRequested(stop)) {
        // The pause is cut to the time left: 40 ms before the deadline it sleeps 40, not 100.
        if (!port.openPort(number, kApplicationBaudRate, 8, 0, 0, 0))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kReopenPauseMs, deadline.remaining())));
    }
    if (!port.isOpen())
        return answer;
    answer.answered = readField(port, "MDL", answer.model, deadline, stop)
                      && readField(port, "SRN", answer.serial, deadline, stop);
    port.closePort();
    // A model whose serial never came is dropped, so an answer holds both fields or neither.
    if (!answer.answered) {
        answer.model.clear();
        answer.serial.clear();
    }
    return answer;
}

int noteNewFirmware(CardOutcome& outcome, const NewFirmwareAnswer& answer, bool requireVerified, int exitCode)
{
    if (answer.answered) {
        outcome.model = answer.model;
        outcome.serial = answer.serial;
        return exitCode;
    }
    const wxString silent = newFirmwareSilentText();
    // An earlier problem stays in front, joined by a semicolon.
    outcome.problem = outcome.problem.empty() ? silent : outcome.problem + "; " + silent;
    outcome.verified = false;
    return requireVerified ? exitCommunication : exitCode;
}
