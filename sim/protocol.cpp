/*
 * Turns a stream of bytes into framed requests, looks up single-letter commands and formats bytes
 * for the trace. FrameCollector is fed one byte at a time; once feed returns true, request()
 * builds the Request from the payload, which stays until the next STX or reset. Bytes that end up
 * in no frame go to the caller's ignored list, and Responder::takeIgnored hands such a list over
 * once.
 */
#include "sim/protocol.h"

#include "sim/conventions.h"

#include <cstdio>

namespace varnosim {

namespace {

// Letters are case-sensitive: 'x' takes no further bytes, while 'X' takes three.
const BootCommand kBootCommands[] = {
    {'E', 0, "erase application section"},
    {'e', 0, "erase EEPROM"},
    {'s', 0, "read signature"},
    {'x', 0, "check application CRC"},
    {'X', 3, "write application CRC"},
    {'q', 1, "finish update"},
    {'a', 2, "set address"},
    {'h', 3, "set extended address"},
    {'c', 1, "write flash low byte"},
    {'C', 1, "write flash high byte"},
    {'m', 0, "write flash page"},
    {'D', 1, "write EEPROM byte"},
    {'B', -1, "block write"},
    {'A', -1, "application block write"},
    {'l', 1, "write lock bits"},
    {'r', 0, "read lock bits"},
    {'N', 0, "read fuse high byte"},
    {'F', 0, "read fuse low byte"},
    {'Q', 0, "read extended fuse byte"},
    {'V', 0, "read version"},
};

std::vector<std::string> frameKeys()
{
    std::vector<std::string> keys{"GETID", "MDLR", "MDLW", "SRNR", "SRNW"};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const std::string code = "OF" + std::to_string(i);
        keys.push_back(code + "R");
        keys.push_back(code + "W");
    }
    return keys;
}

} // namespace

Bytes Responder::takeIgnored()
{
    // The swap leaves the member empty, so the same bytes are not reported twice.
    Bytes out;
    out.swap(m_ignored);
    return out;
}

void FrameCollector::reset()
{
    m_active = false;
    m_payload.clear();
}

bool FrameCollector::feed(std::uint8_t byte, Bytes& ignored)
{
    if (byte == kStx) {
        if (m_active) {
            // Taken before the payload is cleared. m_active is still true here, so raw() adds no
            // ETX that was never received.
            const Bytes dropped = raw();
            ignored.insert(ignored.end(), dropped.begin(), dropped.end());
        }
        m_active = true;
        m_payload.clear();
        return false;
    }
    if (!m_active) {
        ignored.push_back(byte);
        return false;
    }
    if (byte == kEtx) {
        m_active = false;
        return true;
    }
    m_payload.push_back(byte);
    // 64 payload bytes still pass; the 65th drops the frame and puts 66 bytes, STX included, into
    // ignored. What follows, up to the next STX, then counts as outside a frame.
    if (m_payload.size() > kMaxPayload) {
        const Bytes dropped = raw();
        ignored.insert(ignored.end(), dropped.begin(), dropped.end());
        reset();
    }
    return false;
}

Bytes FrameCollector::raw() const
{
    Bytes out;
    out.reserve(m_payload.size() + 2);
    out.push_back(kStx);
    out.insert(out.end(), m_payload.begin(), m_payload.end());
    if (!m_active)
        out.push_back(kEtx);
    return out;
}

Request FrameCollector::request() const
{
    Request r;
    r.frame = true;
    r.body = m_payload;
    r.raw = raw();
    r.key.assign(m_payload.begin(), m_payload.end());
    return r;
}

Bytes frame(const std::string& payload)
{
    Bytes out;
    out.reserve(payload.size() + 2);
    out.push_back(kStx);
    for (char c : payload)
        out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(kEtx);
    return out;
}

const BootCommand* findBootCommand(std::uint8_t letter)
{
    for (const BootCommand& c : kBootCommands)
        if (static_cast<std::uint8_t>(c.letter) == letter)
            return &c;
    return nullptr;
}

// Compares by prefix: "OF3" matches "OF3R" and "OF3W". A target longer than a key cannot match it,
// so "GETIDX" is unknown.
bool isKnownTarget(const std::string& target)
{
    if (target.size() == 1 && findBootCommand(static_cast<std::uint8_t>(target[0])))
        return true;
    for (const std::string& key : frameKeys())
        if (key.compare(0, target.size(), target) == 0)
            return true;
    return false;
}

std::string hexBytes(const std::uint8_t* data, std::size_t size)
{
    std::string out;
    // Room for a space, two digits and the terminating null; the bytes 0x02 and 0x4F give "02 4F".
    char hex[4];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(hex, sizeof hex, i ? " %02X" : "%02X", data[i]);
        out += hex;
    }
    return out;
}

std::string quoted(const Bytes& bytes)
{
    std::string out = "\"";
    for (std::uint8_t c : bytes) {
        // The quote and the backslash are escaped as well, so a backslash in the result can only
        // start an escape: 0x22 becomes \x22.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out + "\"";
}

} // namespace varnosim
