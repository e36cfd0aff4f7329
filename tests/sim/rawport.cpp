/*
 * Moves raw bytes over a terminal line with plain POSIX calls, and builds and prints the byte
 * strings the tests compare. exchange joins the parts: it flushes old input, sends the request,
 * then receives the expected bytes and any that follow. The descriptor is non-blocking, so sending
 * and receiving both wait in poll.
 */
#include "rawport.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

Bytes bytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes frameOf(const std::string& payload)
{
    return bytes("\x02" + payload + "\x03");
}

std::string hex(const Bytes& data)
{
    std::string out;
    char part[4];
    for (std::uint8_t b : data) {
        std::snprintf(part, sizeof part, "%02X ", b);
        out += part;
    }
    return out;
}

RawPort::RawPort(const std::string& path, unsigned baud)
{
    // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_CLOEXEC keeps
    // programs started by the test from holding it open.
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd >= 0)
        setSpeed(baud);
}

RawPort::~RawPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void RawPort::setSpeed(unsigned baud)
{
    termios line{};
    ::tcgetattr(m_fd, &line);
    ::cfmakeraw(&line);
    // Rates other than 2400, 9600 and 38400 end up as B0, so pass only these.
    const speed_t code = baud == 2400 ? B2400 : baud == 38400 ? B38400 : baud == 9600 ? B9600 : B0;
    ::cfsetispeed(&line, code);
    ::cfsetospeed(&line, code);
    ::tcsetattr(m_fd, TCSANOW, &line);
}

void RawPort::send(const Bytes& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(m_fd, data.data() + done, data.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

Bytes RawPort::receive(std::size_t count, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Bytes out;
    while (out.size() < count) {
        // Worked out anew on each turn, so a reply arriving in pieces shares one deadline instead
        // of restarting it.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        std::uint8_t buffer[512];
        // Takes no more than is still wanted, so later bytes stay in the line for the next call. A
        // hang-up or read error ends the loop with what has arrived.
        const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - out.size()));
        if (n <= 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

Bytes RawPort::exchange(const Bytes& request, std::size_t expected)
{
    const int kReplyWithin = 2000;
    const int kStragglers = 10;
    const int kSilence = 80;
    ::tcflush(m_fd, TCIFLUSH);
    send(request);
    Bytes out = receive(expected, expected ? kReplyWithin : kSilence);
    // Picks up bytes beyond the expected number, so a reply that is too long fails the comparison
    // in replies instead of being cut to fit.
    const Bytes more = receive(4096, kStragglers);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}
