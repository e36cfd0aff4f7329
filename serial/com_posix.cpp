#include "serial/com_posix.h"

#include "serial/exclusiveopen_posix.h"
#include "serial/linesettings_posix.h"
#include "serial/ringports.h"
#include "serial/ticks.h"
#include "serial/trace.h"
#include "serial/waituntilsent_posix.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

com_posix::~com_posix()
{
    closePort();
}

bool com_posix::deviceOpens(const wxString& device)
{
    const int fd = openExclusive(device);
    if (fd < 0)
        return false;
    closeExclusive(fd);
    return true;
}

bool com_posix::openDevice(const wxString& device, uint32_t baudRate, uint8_t dataBits,
                           uint8_t parity, uint8_t stopBits, uint8_t flowControl)
{
    if (isOpen())
        return false;
    const int fd = openExclusive(device);
    if (fd < 0)
        return false;
    // Put back on close, as terminal programs do: the device may be a terminal someone
    // uses, and it must not stay raw at the card's speed.
    if (tcgetattr(fd, &m_originalSettings) != 0 ||
        !applyLineSettings(fd, baudRate, dataBits, parity, stopBits, flowControl)) {
        closeExclusive(fd);
        return false;
    }
    holdDtrInactive(fd);
    requestLowLatency(fd);

    const int stop = eventfd(0, EFD_CLOEXEC);
    if (stop < 0) {
        closeExclusive(fd);
        return false;
    }
    notifyOnReceive = 0;
    rx.setHungUp(false);
    try {
        watcherThread = std::thread(&com_posix::receiveWatcher, this, fd, stop);
    } catch (const std::system_error&) {
        close(stop);
        closeExclusive(fd);
        return false;
    }
    portHandle = fd;
    stopEvent = stop;
    m_baudRate = baudRate;
    if (trace)
        trace->note(openingNote(device, baudRate, dataBits, parity, stopBits));
    return true;
}

bool com_posix::writeBytes(const uint8_t* data, int32_t length)
{
    if (length <= 0)
        return length == 0;
    if (!isOpen())
        return false;
    const Deadline deadline(writeTimeFor(length, m_baudRate));
    int32_t written = 0;
    while (written < length) {
        const ssize_t n = write(portHandle, data + written, static_cast<size_t>(length - written));
        if (n > 0) {
            if (trace)
                trace->sent(data + written, static_cast<size_t>(n));
            written += static_cast<int32_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        pollfd ready{portHandle, POLLOUT, 0};
        const uint32_t left = deadline.remaining();
        if (left == 0 || (poll(&ready, 1, static_cast<int>(left)) < 0 && errno != EINTR))
            return writeFailed(wxString::Format("write timed out, %d of %d bytes sent", written, length));
    }
    // Done only when the bytes have left: reply time-outs count from the end of the frame.
    if (!waitUntilSent(portHandle, m_baudRate, deadline))
        return writeFailed(wxString::Format("write timed out, %d bytes written but not all sent", length));
    return true;
}

bool com_posix::writeFailed(const wxString& what)
{
    // Nothing may stay queued from a write reported as failed: the next exchange starts
    // with a purge anyway, and a half-sent block must not trail after it.
    tcflush(portHandle, TCOFLUSH);
    if (trace)
        trace->note(what);
    return false;
}

bool com_posix::purge()
{
    // The driver first, then the ring: a read the watcher took from the driver before the
    // flush is stored with the old generation and dropped by the reset that follows.
    const bool flushed = isOpen() && tcflush(portHandle, TCIOFLUSH) == 0;
    rx.reset();
    if (trace && isOpen())
        trace->note("purge");
    return flushed;
}

bool com_posix::closePort()
{
    if (!isOpen())
        return true;
    const uint64_t signal = 1;
    while (write(stopEvent, &signal, sizeof signal) < 0 && errno == EINTR) {
    }
    watcherThread.join();
    close(stopEvent);
    stopEvent = -1;
    tcsetattr(portHandle, TCSANOW, &m_originalSettings);
    const bool released = closeExclusive(portHandle) == 0;
    portHandle = -1;
    if (trace)
        trace->note("close");
    return released;
}

void com_posix::receiveWatcher(int device, int stop)
{
    pollfd watched[2] = {{stop, POLLIN, 0}, {device, POLLIN, 0}};
    uint8_t chunk[ReceiveRing::size];

    for (;;) {
        const uint32_t wait = untilQuiet();
        const int ready = poll(watched, 2, wait == noReadPending ? -1 : static_cast<int>(wait));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (watched[0].revents != 0)
            return;
        if (ready == 0)
            continue;
        const short events = watched[1].revents;
        if (events & POLLIN) {
            const uint32_t room = roomLeft();
            const uint32_t generation = rx.generation();
            const ssize_t n = read(device, chunk, room);
            if (n > 0) {
                keep(chunk, static_cast<uint32_t>(n), generation);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR) && !(events & (POLLHUP | POLLERR)))
                continue;
        } else if (!(events & (POLLHUP | POLLERR | POLLNVAL))) {
            continue;
        }
        // Hung up: a readable device that delivers nothing, or an error. Stop listening
        // to it, or poll would report it again at once and spin.
        endRead();
        watched[1].fd = -1;
        rx.setHungUp(true);
        if (trace)
            trace->note("hang-up");
    }
    // poll itself failed: wait for the stop signal alone, blocking.
    uint64_t signal = 0;
    while (read(stop, &signal, sizeof signal) < 0 && errno == EINTR) {
    }
}
