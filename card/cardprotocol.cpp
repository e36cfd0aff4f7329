#include "card/cardprotocol.h"

#include "serial/serialport.h"

namespace {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint32_t kIdByteTimeout = 1000;

} // namespace

std::string getCardId(SerialPort* port)
{
    std::string id;
    if (!port)
        return id;
    const uint8_t notify = port->notifyOnReceive;
    port->notifyOnReceive = 0;
    port->purge();
    const uint8_t request[] = {'G', 'E', 'T', 'I', 'D'};
    port->writeFrame(request, sizeof request);
    uint8_t byte = 0;
    if (port->readByte(byte, kIdByteTimeout) && byte == STX) {
        while (port->readByte(byte, kIdByteTimeout) && byte != ETX)
            id += static_cast<char>(byte);
    }
    port->notifyOnReceive = notify;
    return id;
}
