#include "serial/exclusiveopen.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int fail(int fd, int error)
{
    close(fd);
    errno = error;
    return -1;
}

} // namespace

int openExclusive(const wxString& device)
{
    const int fd = open(device.fn_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!isatty(fd))
        return fail(fd, ENOTTY);
    int marked = 0;
    if (ioctl(fd, TIOCGEXCL, &marked) == 0 && marked)
        return fail(fd, EBUSY);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(fd, errno == EWOULDBLOCK ? EBUSY : errno);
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
