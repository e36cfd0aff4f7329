#include "serial/waituntilsent_posix.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>

bool waitUntilSent(int fd, uint32_t baudRate, const Deadline& deadline)
{
    // tcdrain alone cannot be bounded; the driver's queue can be watched instead. Ten bits
    // a byte: start, eight data bits, stop.
    const uint32_t bytesPerSecond = std::max<uint32_t>(baudRate / 10, 1);
    int queued = 0;
    while (ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
        const uint32_t left = deadline.remaining();
        if (left == 0)
            return false;
        const uint32_t needed = static_cast<uint32_t>(queued) * 1000 / bytesPerSecond + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, needed)));
    }
    // With the driver's queue empty, only the transmitter's own few bytes remain.
    int drained = 0;
    while ((drained = tcdrain(fd)) != 0 && errno == EINTR) {
    }
    return drained == 0;
}
