#pragma once
// The wire vocabulary of the simulated card, written from the card's side: the framed
// requests of the application firmware and the single-letter commands of the bootloader.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnosim {

struct CardState;

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kEtx = 0x03;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kCr = 0x0D;   // the bootloader's acknowledgement
inline constexpr std::uint8_t kUnknown = '?';
inline constexpr std::size_t kMaxPayload = 64;   // longer frames are dropped as line noise

using Bytes = std::vector<std::uint8_t>;

// One complete request as the card understood it.
struct Request
{
    // What faults are aimed at: the first four payload bytes of a field frame ("OF3W"),
    // "GETID", another frame's whole payload, or the bootloader's command letter.
    std::string key;
    Bytes raw;     // every byte of the request as received
    Bytes body;    // the frame payload, or the bytes after the command letter
    bool frame = false;
};

// The card's answer before faults shape it.
struct Response
{
    Bytes bytes;
    std::chrono::microseconds work{0};   // time the card is busy first (only when paced)
    std::string meaning;                 // for the trace
    bool frame = false;                  // bytes are STX payload ETX
    bool changed = false;                // the card's lasting state changed
};

// One byte at a time in, a request out when one is complete; bytes that belong to no
// request are collected for the trace.
class Responder
{
public:
    virtual ~Responder() = default;
    virtual void reset() = 0;
    virtual std::optional<Request> feed(std::uint8_t byte) = 0;
    // Applies a complete request to the card and gives the normal reply.
    virtual Response answer(const Request& request, CardState& state) = 0;
    Bytes takeIgnored();

protected:
    Bytes m_ignored;
};

// Collects STX payload ETX; a second STX restarts the frame, an oversized one is dropped.
class FrameCollector
{
public:
    void reset();
    bool active() const { return m_active; }
    // True when this byte completed a frame; the payload is then in payload().
    // Bytes it does not take (outside a frame) go to ignored.
    bool feed(std::uint8_t byte, Bytes& ignored);
    const Bytes& payload() const { return m_payload; }
    Bytes raw() const;
    // The completed frame as a request keyed by its whole payload.
    Request request() const;

private:
    bool m_active = false;
    Bytes m_payload;
};

Bytes frame(const std::string& payload);

// The bootloader's command letters and the number of bytes that follow each; -1 for the
// block writes, whose length follows from their header.
struct BootCommand
{
    char letter;
    int argumentBytes;
    const char* meaning;
};
const BootCommand* findBootCommand(std::uint8_t letter);

// Whether some request the card knows has this key prefix (an empty target matches all).
bool isKnownTarget(const std::string& target);

std::string hexBytes(const std::uint8_t* data, std::size_t size);
inline std::string hexBytes(const Bytes& bytes) { return hexBytes(bytes.data(), bytes.size()); }
// Printable ASCII as is, other bytes as \xHH, in double quotes.
std::string quoted(const Bytes& bytes);

} // namespace varnosim
