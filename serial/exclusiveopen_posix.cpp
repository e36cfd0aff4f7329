#include "serial/exclusiveopen_posix.h"

#include "serial/deviceusers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

int fail(int fd, int error)
{
    close(fd);
    errno = error;
    return -1;
}

// tcgetsid answers only for the controlling terminal of the caller's own session.
bool isOwnTerminal(int fd)
{
    return tcgetsid(fd) >= 0;
}

} // namespace

int openExclusive(const wxString& device)
{
    const int fd = open(device.fn_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!isatty(fd))
        return fail(fd, ENOTTY);
    if (isOwnTerminal(fd))
        return fail(fd, kOwnTerminalError);
    if (openElsewhere(fd))
        return fail(fd, EBUSY);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(fd, errno == EWOULDBLOCK ? EBUSY : errno);
    // An exclusive mark already on the device, with nobody holding it, was left by a
    // process that was killed before it could clear it (a pseudo-terminal keeps the mark
    // for as long as its master lives): the device is free, and this sets the mark anew.
    ioctl(fd, TIOCEXCL);
    return fd;
}

int closeExclusive(int fd)
{
    // A pseudo-terminal keeps the exclusive mark after its last close for as long as its
    // master lives; left set, it would lock out the next opener, this program included.
    ioctl(fd, TIOCNXCL);
    return close(fd);
}
