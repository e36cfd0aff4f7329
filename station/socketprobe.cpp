#include "station/socketprobe.h"

#include "card/cardprotocol.h"
#include "serial/devicefiles.h"
#include "serial/serialport.h"
#include "serial/ticks.h"

const char* const kBootloaderName = "VRNBOOT";

namespace {

constexpr uint32_t kBootloaderBaudRate = 38400;
constexpr uint32_t kApplicationBaudRate = 2400;
// How long a card still in its socket may take to start its answer: the request takes 29 ms
// at 2400 bit/s and the card's firmware answers within a few more. A wait as long as the
// identification's (a second) would let a card taken out and the next one put in within
// two seconds pass for the same card.
constexpr uint32_t kPresenceWaitMs = 250;

// Whether any byte comes in answer to the identification request on the open port.
bool answersQuickly(SerialPort& port)
{
    static const uint8_t request[] = {'G', 'E', 'T', 'I', 'D'};
    port.purge();
    return port.writeFrame(request, sizeof request) && port.waitForData(kPresenceWaitMs) && port.hasData();
}

// Takes what still comes of an answer until the line has been quiet for a while (a paced
// card may still be sending it), for half a second at most: a line full of noise ends it too.
void drainAnswer(SerialPort& port)
{
    constexpr uint32_t kQuietMs = 50;
    const Deadline deadline(500);
    while (!deadline.expired() && port.waitForData(kQuietMs)) {
        while (port.hasData())
            port.takeByte();
    }
}

bool answersAt(SerialPort& port, uint8_t number, uint32_t baudRate)
{
    if (!port.openPort(number, baudRate, 8, 0, 0, 0))
        return false;
    const bool answered = answersQuickly(port);
    port.closePort();
    return answered;
}

} // namespace

bool devicePresent(const wxString& device)
{
    return deviceEntryExists(device) && !resolvedDevicePath(device).empty();
}

bool bootloaderAnswers(SerialPort& port, uint8_t number)
{
    // A silent socket costs a quarter of a second, not the identification's second, so that
    // a card put into it is found within the next look; what answers is asked again, and
    // judged as the update's scan judges it.
    if (port.openPort(number, kBootloaderBaudRate, 8, 0, 0, 0) && answersQuickly(port)) {
        drainAnswer(port);
        if (getCardId(&port) == kBootloaderName)
            return true;
    }
    port.closePort();
    return false;
}

SocketAnswer whoAnswers(SerialPort& port, uint8_t number)
{
    if (answersAt(port, number, kApplicationBaudRate))
        return SocketAnswer::application;
    return answersAt(port, number, kBootloaderBaudRate) ? SocketAnswer::bootloader : SocketAnswer::nobody;
}
