#include "card/cardprotocol.h"

#include "card/cardtext.h"
#include "card/wirecharset.h"
#include "serial/serialport.h"
#include "serial/ticks.h"

#include <algorithm>

namespace {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t ACK = 0x06;
constexpr uint32_t kAckTimeout = 1000;
// Counts the first sending too, so a write is repeated at most twice.
constexpr int kWriteSendings = 3;

std::vector<uint8_t> commandPayload(const std::string& code, char command)
{
    std::vector<uint8_t> payload(code.begin(), code.end());
    payload.push_back(static_cast<uint8_t>(command));
    return payload;
}

void sendFrame(SerialPort& port, const std::vector<uint8_t>& payload)
{
    // Drops late or leftover bytes first, so an old answer is not taken for the reply to this
    // request.
    port.purge();
    port.writeFrame(payload.data(), static_cast<int32_t>(payload.size()));
}

}  // namespace

std::vector<uint8_t> valueToWire(const wxString& text)
{
    std::vector<uint8_t> bytes;
    const wxString composed = composedText(text);
    bytes.reserve(composed.length());
    for (const wxUniChar c : composed) {
        uint8_t byte = 0;
        // STX and ETX mark frame boundaries, so inside a value they would cut it short; they
        // become '?' like characters the card's set lacks, and each composed character stays one
        // byte.
        if (!charToWire(c.GetValue(), byte) || byte == STX || byte == ETX)
            byte = '?';
        bytes.push_back(byte);
    }
    return bytes;
}

bool receiveFrame(SerialPort& port, wxString& text, uint32_t timeout)
{
    // One deadline covers the whole frame, so a slow trickle of bytes cannot extend the wait.
    const Deadline deadline(timeout);
    wxString working;
    bool inFrame = false;
    while (!deadline.expired()) {
        // Nothing came before the deadline, or the device hung up and nothing ever will.
        if (!port.waitForData(deadline.remaining()))
            return false;
        const uint8_t byte = port.takeByte();
        if (byte == STX) {
            // A new STX discards what was collected: STX A B STX C ETX yields "C". The caller's
            // text is assigned only at ETX and stays unchanged on failure.
            working.clear();
            inFrame = true;
        } else if (!inFrame) {
            continue;
        } else if (byte == ETX) {
            text = working;
            return true;
        } else {
            working += wxUniChar(charFromWire(byte));
        }
    }
    return false;
}

bool readCardField(SerialPort& port, const std::string& code, wxString& text, uint32_t timeout,
                   int tries)
{
    if (!port.isOpen())
        return false;
    port.notifyOnReceive = 0;
    const std::vector<uint8_t> payload = commandPayload(code, 'R');
    // Each attempt gets the full timeout, so a silent card costs about tries times timeout; with
    // tries at zero nothing is sent.
    for (int attempt = 0; attempt < tries; ++attempt) {
        sendFrame(port, payload);
        if (receiveFrame(port, text, timeout))
            return true;
    }
    return false;
}

bool writeCardField(SerialPort& port, const std::string& code, const wxString& text, FieldWriteAnswer* answer,
                    uint8_t* refusal)
{
    std::vector<uint8_t> payload = commandPayload(code, 'W');
    const std::vector<uint8_t> value = valueToWire(text);
    payload.insert(payload.end(), value.begin(), value.end());
    FieldWriteAnswer last = FieldWriteAnswer::Silent;
    for (int attempt = 0; attempt < kWriteSendings && last != FieldWriteAnswer::Acknowledged; ++attempt) {
        sendFrame(port, payload);
        // Only the first byte counts; the next sending's purge drops whatever followed it.
        if (!port.waitForData(kAckTimeout)) {
            last = FieldWriteAnswer::Silent;
            continue;
        }
        const uint8_t byte = port.takeByte();
        last = byte == ACK ? FieldWriteAnswer::Acknowledged : FieldWriteAnswer::Refused;
        if (refusal && last == FieldWriteAnswer::Refused)
            *refusal = byte;
    }
    if (answer)
        *answer = last;
    return last == FieldWriteAnswer::Acknowledged;
}

std::string getCardId(SerialPort* port, size_t* received)
{
    std::string id;
    size_t count = 0;
    if (received)
        *received = 0;
    if (!port)
        return id;
    const uint8_t notify = port->notifyOnReceive;
    port->notifyOnReceive = 0;
    sendFrame(*port, {'G', 'E', 'T', 'I', 'D'});
    const Deadline deadline(kIdDeadline);
    // Each byte may take up to kIdByteTimeout, but never past the overall deadline.
    const auto next = [&](uint8_t& byte) {
        const bool came = port->readByte(byte, std::min(kIdByteTimeout, deadline.remaining()));
        count += came ? 1 : 0;
        return came;
    };
    uint8_t byte = 0;
    if (next(byte) && byte == STX) {
        while (id.size() <= kIdReplyLimit && next(byte) && byte != ETX)
            id += static_cast<char>(byte);
        // A device that streams bytes, or never ends its frame, is no card: pass it over as
        // if it had stayed silent.
        if (id.size() > kIdReplyLimit || (byte != ETX && deadline.expired()))
            id.clear();
    } else if (received && count > 0) {
        // Noise where the frame should start: count what else comes before the line falls
        // quiet, so the caller can tell how much answered.
        while (count <= kIdReplyLimit && next(byte)) {
        }
    }
    if (received)
        *received = count;
    port->notifyOnReceive = notify;
    return id;
}
