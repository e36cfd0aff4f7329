#pragma once
// The card's application firmware at 2400 bit/s: framed field reads and writes and the
// identification request.
#include "sim/cardstate.h"
#include "sim/protocol.h"

#include <string>

namespace varnosim {

class ApplicationFirmware : public Responder
{
public:
    ApplicationFirmware(std::string model, std::string serial);

    // A new card in the socket has a serial number of its own.
    void setSerial(std::string serial) { m_serial = std::move(serial); }
    void reset() override;
    std::optional<Request> feed(std::uint8_t byte) override;
    // Applies the request to the card and gives the reply: a frame with the value for a
    // read, ACK for a stored write, NAK for a write to MDL or SRN or of a value longer than
    // kFieldMaxLength, a frame with the identification for GETID, nothing otherwise.
    Response answer(const Request& request, CardState& state) override;

private:
    std::string m_model;
    std::string m_serial;
    FrameCollector m_frame;
};

} // namespace varnosim
