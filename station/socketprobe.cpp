#include "station/socketprobe.h"

#include "card/cardprotocol.h"
#include "serial/devicefiles.h"
#include "serial/serialport.h"

const char* const kBootloaderName = "VRNBOOT";

namespace {

constexpr uint32_t kBootloaderBaudRate = 38400;
constexpr uint32_t kApplicationBaudRate = 2400;

// Bytes of any kind that came in answer: noise too says that something is there.
size_t answerAt(SerialPort& port, uint8_t number, uint32_t baudRate, std::string& id)
{
    if (!port.openPort(number, baudRate, 8, 0, 0, 0))
        return 0;
    size_t received = 0;
    id = getCardId(&port, &received);
    return received;
}

} // namespace

bool devicePresent(const wxString& device)
{
    return deviceEntryExists(device) && !resolvedDevicePath(device).empty();
}

bool bootloaderAnswers(SerialPort& port, uint8_t number)
{
    std::string id;
    answerAt(port, number, kBootloaderBaudRate, id);
    if (id == kBootloaderName)
        return true;
    port.closePort();
    return false;
}

bool somethingAnswers(SerialPort& port, uint8_t number)
{
    for (const uint32_t baudRate : {kBootloaderBaudRate, kApplicationBaudRate}) {
        std::string id;
        const size_t received = answerAt(port, number, baudRate, id);
        port.closePort();
        if (received > 0)
            return true;
    }
    return false;
}
