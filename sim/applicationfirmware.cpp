/*
 * Plays the card's side of the framed protocol: feed() collects bytes until a frame is complete
 * and hands out a request, and answer() picks the action from its key and body. Field values live
 * in the CardState passed in, while model and serial number are held here. A response with no
 * bytes means the card stays silent.
 */
#include "sim/applicationfirmware.h"

#include "sim/timing.h"

namespace varnosim {

ApplicationFirmware::ApplicationFirmware(std::string model, std::string serial)
    : m_model(std::move(model)), m_serial(std::move(serial))
{
}

void ApplicationFirmware::reset()
{
    m_frame.reset();
}

std::optional<Request> ApplicationFirmware::feed(std::uint8_t byte)
{
    if (!m_frame.feed(byte, m_ignored))
        return std::nullopt;
    Request request = m_frame.request();
    // A field write's key leaves out the value, so faults can aim at "OF3W".
    const bool field = request.key.size() >= 4 && (request.key[3] == 'R' || request.key[3] == 'W');
    // "OF3Wabc" gets the key "OF3W"; the body keeps the value for answer().
    if (field)
        request.key.resize(4);
    return request;
}

Response ApplicationFirmware::answer(const Request& request, CardState& state)
{
    Response response;
    response.work = timing::kApplicationLatency;
    const std::string payload(request.body.begin(), request.body.end());
    // Tested before the key length, which would turn away this five-letter request.
    if (payload == "GETID") {
        const std::string id = kApplicationIdPrefix + state.firmware;
        response.bytes = frame(id);
        response.frame = true;
        response.meaning = "identification " + quoted(Bytes(id.begin(), id.end()));
        return response;
    }
    if (request.key.size() != 4) {
        response.meaning = "not understood, no answer";
        return response;
    }
    const std::string code = request.key.substr(0, 3);
    const int field = fieldIndex(code);
    const bool readOnly = code == "MDL" || code == "SRN";
    // Past this check a code that is not read-only has a valid index, which the accesses to
    // state.fields below rely on.
    if (field < 0 && !readOnly) {
        response.meaning = "unknown field " + code + ", no answer";
        return response;
    }
    if (request.key[3] == 'R') {
        // The key was cut to four characters, so only the payload shows extra bytes: "OF3Rx" is
        // refused here.
        if (payload.size() != 4) {
            response.meaning = "malformed read, no answer";
            return response;
        }
        const std::string& value = code == "MDL" ? m_model
            : code == "SRN"                      ? m_serial
                                                 : state.fields[static_cast<std::size_t>(field)];
        response.bytes = frame(value);
        response.frame = true;
        response.meaning = code + " = " + quoted(Bytes(value.begin(), value.end()));
        return response;
    }
    const std::string value = payload.substr(4);
    // Refused before anything is stored, so a NAK leaves the card unchanged.
    if (readOnly || value.size() > kFieldMaxLength) {
        response.bytes = {kNak};
        response.meaning = readOnly ? "NAK: " + code + " is read-only"
                                    : "NAK: value longer than " + std::to_string(kFieldMaxLength);
        return response;
    }
    state.fields[static_cast<std::size_t>(field)] = value;
    response.bytes = {kAck};
    response.changed = true;
    // One unit more than the length: 7 characters cost 8 units, and an empty value still costs
    // one.
    response.work += timing::kFieldStorePerByte * static_cast<int>(value.size() + 1);
    response.meaning = "ACK: " + code + " := " + quoted(Bytes(value.begin(), value.end()));
    return response;
}

} // namespace varnosim
