#pragma once
// The test's own end of the simulated card's line: the slave opened with raw termios, as a
// plain file descriptor, so the card's replies are checked byte for byte without any of the
// program's classes in between.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const std::string& text);
// STX payload ETX.
Bytes frameOf(const std::string& payload);
std::string hex(const Bytes& data);

class RawPort
{
public:
    RawPort(const std::string& path, unsigned baud);
    ~RawPort();
    RawPort(const RawPort&) = delete;
    RawPort& operator=(const RawPort&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void setSpeed(unsigned baud);
    void send(const Bytes& data);
    // Up to count bytes, waiting at most timeoutMs in all.
    Bytes receive(std::size_t count, int timeoutMs);
    // Discards what is waiting, sends the request and returns the reply: the expected
    // number of bytes and any that follow at once, or, when none are expected, whatever
    // comes within a moment. The simulator without timing sends a reply in one piece.
    Bytes exchange(const Bytes& request, std::size_t expected);

private:
    int m_fd = -1;
};
