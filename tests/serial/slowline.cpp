/*
 * Keeps one deadline, the moment the last written byte leaves the line, and derives the slow
 * line's behaviour from it. write passes its bytes on and pushes the deadline back, tcdrain sleeps
 * until it, and the TIOCOUTQ query turns the time left into bytes. slowLine picks the device and
 * resets the deadline, so it has to run before the writes that are to be slowed.
 */
#include "tests/serial/slowline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <dlfcn.h>
#include <mutex>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Guards the four variables below. lineTime reads rate without locking, so its caller must hold
// this; isSlow and queuedNow lock it themselves and must be called without it.
std::mutex lineLock;
dev_t slowDevice = 0;
bool slow = false;
uint32_t rate = 1;
Clock::time_point sentBy{}; // when the last byte written will have left the line

bool isSlow(int fd)
{
    struct stat status{};
    // Compared by device number, so a descriptor opened through a link such as ports/com1 matches
    // too.
    if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    std::lock_guard<std::mutex> hold(lineLock);
    return slow && status.st_rdev == slowDevice;
}

Clock::duration lineTime(size_t bytes)
{
    return std::chrono::microseconds(static_cast<int64_t>(bytes) * 1000000 / rate);
}

// Bytes still queued now, rounded up.
int queuedNow()
{
    std::lock_guard<std::mutex> hold(lineLock);
    const auto left = sentBy - Clock::now();
    if (left <= Clock::duration::zero())
        return 0;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    // At 240 bytes/s with 5000 us left, 1.2 bytes remain and 2 are reported.
    return static_cast<int>((us * rate + 999999) / 1000000);
}

template <typename F> F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

void slowLine(const std::string& path, uint32_t bytesPerSecond)
{
    struct stat status{};
    const bool found = !path.empty() && stat(path.c_str(), &status) == 0;
    std::lock_guard<std::mutex> hold(lineLock);
    slow = found;
    slowDevice = found ? status.st_rdev : 0;
    // A rate of 0, as passed when ending the slow line, would make lineTime divide by zero.
    rate = std::max<uint32_t>(bytesPerSecond, 1);
    sentBy = Clock::now();
}

extern "C" {

ssize_t write(int fd, const void* data, size_t length)
{
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    const ssize_t written = next(fd, data, length);
    if (written > 0 && isSlow(fd)) {
        std::lock_guard<std::mutex> hold(lineLock);
        // A busy line appends to its queue; an idle one starts from now, not from a deadline long
        // past.
        sentBy = std::max(sentBy, Clock::now()) + lineTime(static_cast<size_t>(written));
    }
    return written;
}

int tcdrain(int fd)
{
    static const auto next = real<int (*)(int)>("tcdrain");
    if (isSlow(fd)) {
        Clock::time_point until;
        {
            std::lock_guard<std::mutex> hold(lineLock);
            // Copied so that the sleep does not hold the lock against other threads.
            until = sentBy;
        }
        std::this_thread::sleep_until(until);
    }
    return next(fd);
}

int ioctl(int fd, unsigned long request, ...) noexcept
{
    static const auto next = real<int (*)(int, unsigned long, ...)>("ioctl");
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (request == TIOCOUTQ && isSlow(fd)) {
        *static_cast<int*>(argument) = queuedNow();
        return 0;
    }
    return next(fd, request, argument);
}

} // extern "C"
