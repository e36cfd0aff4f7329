#include "sim/pseudoterminal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace varnosim {

namespace {

struct Speed
{
    speed_t code;
    unsigned baud;
};

// The termios constants are codes, not rates in bit/s, hence the table. A code missing here makes
// lineSpeed report 0.
const Speed kSpeeds[] = {
    {B50, 50}, {B75, 75}, {B110, 110}, {B134, 134}, {B150, 150}, {B200, 200}, {B300, 300},
    {B600, 600}, {B1200, 1200}, {B1800, 1800}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600},
    {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
};

// Reads errno, so it must be called before any cleanup that could overwrite it, as open does ahead
// of close.
std::string failure(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

bool makeFolders(const std::string& path, std::string& error)
{
    // Starts at 1 to skip a leading slash and leaves the last part alone: "/run/sim/card" creates
    // "/run" and "/run/sim".
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        const std::string folder = path.substr(0, at);
        if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
            error = failure(folder);
            return false;
        }
    }
    return true;
}

std::string linkTarget(const std::string& link)
{
    char target[PATH_MAX];
    // readlink writes no terminating null, so the string is built from the returned length.
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : std::string(target, static_cast<std::size_t>(n));
}

// Whether the thing at linkPath is a link that a simulated card left behind when it was
// killed: one to a pseudo-terminal that no longer exists. Anything else is someone's: a link
// to a real adapter (ports/com1 -> /dev/serial/by-id/...), a running card's device, a file.
// Such a path is refused rather than replaced and put back at exit: a card that is killed or
// crashes never puts anything back, and the technician's port mapping would be lost.
bool isLeftOver(const std::string& linkPath, std::string& error)
{
    struct stat info{};
    if (::lstat(linkPath.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) {
        error = linkPath + " exists and is not a symbolic link; it is left alone";
        return false;
    }
    const std::string target = linkTarget(linkPath);
    const bool pseudoTerminal = target.rfind("/dev/pts/", 0) == 0;
    if (pseudoTerminal && ::access(target.c_str(), F_OK) != 0)
        return true;
    error = linkPath + " already leads to " + target
            + (pseudoTerminal ? ", a pseudo-terminal in use (another simulated card?)" : "")
            + "; it is left alone: remove it or choose another --link";
    return false;
}

} // namespace

PseudoTerminal::~PseudoTerminal()
{
    close();
}

// Leaves the master non-blocking: when the program does not read, a write then fails with EAGAIN
// instead of stalling the card's thread.
bool PseudoTerminal::open(std::string& error)
{
    close();
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master >= 0)
        ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = failure("pseudo-terminal");
        close();
        return false;
    }
    const char* name = ::ptsname(m_master);
    m_path = name ? name : "";
    const int slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    termios line{};
    if (slave < 0 || ::tcgetattr(slave, &line) != 0) {
        error = failure(m_path.empty() ? "pseudo-terminal" : m_path);
        if (slave >= 0)
            ::close(slave);
        close();
        return false;
    }
    // Raw from the start: a fresh pseudo-terminal echoes, and the card would then read its
    // own replies back until the program sets the line. The settings outlast this opening.
    ::cfmakeraw(&line);
    ::cfsetispeed(&line, B2400);
    ::cfsetospeed(&line, B2400);
    ::tcsetattr(slave, TCSANOW, &line);
    ::close(slave);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return true;
}

bool PseudoTerminal::link(const std::string& linkPath, std::string& error)
{
    if (!makeFolders(linkPath, error))
        return false;
    if (::symlink(m_path.c_str(), linkPath.c_str()) != 0) {
        if (errno != EEXIST) {
            error = failure(linkPath);
            return false;
        }
        if (!isLeftOver(linkPath, error))
            return false;
        // Made beside and renamed over, so that the name never dangles.
        const std::string temporary = linkPath + ".new";
        ::unlink(temporary.c_str());
        if (::symlink(m_path.c_str(), temporary.c_str()) != 0
            || ::rename(temporary.c_str(), linkPath.c_str()) != 0) {
            error = failure(linkPath);
            ::unlink(temporary.c_str());
            return false;
        }
    }
    m_link = linkPath;
    return true;
}

void PseudoTerminal::close()
{
    // The name may have been pointed at another device since; such a link must stay.
    if (!m_link.empty() && linkTarget(m_link) == m_path)
        ::unlink(m_link.c_str());
    m_link.clear();
    if (m_master >= 0)
        ::close(m_master);
    // Makes a second close harmless. m_path is kept, so path() still names the last device.
    m_master = -1;
}

unsigned PseudoTerminal::lineSpeed() const
{
    // On a pseudo-terminal master, tcgetattr reports the slave's settings: the speed the
    // program chose for its port.
    termios line{};
    if (m_master < 0 || ::tcgetattr(m_master, &line) != 0)
        return 0;
    const speed_t code = ::cfgetospeed(&line);
    for (const Speed& s : kSpeeds)
        if (s.code == code)
            return s.baud;
    return 0;
}

} // namespace varnosim
