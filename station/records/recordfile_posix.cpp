#include "station/records/recordfile.h"

#include "settings/fileproblem.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

wxString systemReason(int error)
{
    return wxString(std::strerror(error));
}

int descriptor(intptr_t file)
{
    return static_cast<int>(file);
}

bool wholeFileLock(int fd, short type)
{
    struct flock whole = {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return fcntl(fd, F_SETLK, &whole) == 0;
}

// Other programs lock with either call (fcntl, or flock as the shell's flock(1) does), and
// Linux keeps the two apart, so a record takes both. On NFS and SMB mounts the kernel turns
// flock into a byte-range lock, which would collide with this run's own fcntl lock: there
// the fcntl lock stands for both.
bool flockOfItsOwn(int fd)
{
    struct statfs system = {};
    if (fstatfs(fd, &system) != 0)
        return true;
    switch (static_cast<unsigned long>(system.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
        return false;
    default: return true;
    }
}

wxString processName(long pid)
{
    char name[64] = {};
    if (std::FILE* comm = std::fopen(wxString::Format("/proc/%ld/comm", pid).fn_str(), "r")) {
        if (!std::fgets(name, sizeof name, comm))
            name[0] = '\0';
        std::fclose(comm);
    }
    return wxString(name, wxConvFile).Trim();
}

} // namespace

intptr_t openForAppend(const wxString& path, wxString& reason)
{
    // Looked at before it is opened: opening a port or terminal has effects of its own.
    struct stat status = {};
    if (stat(path.fn_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? fileProblem(EISDIR) : _("it is not a regular file");
        return -1;
    }
    // Not waiting: a FIFO swapped in meanwhile would hold the open until a reader came.
    // Reading is for the CSV header and the last line break.
    const int fd = open(path.fn_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) {
        reason = fileProblem(errno);
        return -1;
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = _("it is not a regular file");
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

LockAttempt tryLockRecordFile(intptr_t file, wxString& reason)
{
    const int fd = descriptor(file);
    if (!wholeFileLock(fd, F_WRLCK)) {
        if (errno == EACCES || errno == EAGAIN)
            return LockAttempt::busy;
        reason = systemReason(errno);
        return LockAttempt::failed;
    }
    if (flockOfItsOwn(fd) && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        wholeFileLock(fd, F_UNLCK);
        if (error == EWOULDBLOCK)
            return LockAttempt::busy;
        reason = systemReason(error);
        return LockAttempt::failed;
    }
    return LockAttempt::locked;
}

void unlockRecordFile(intptr_t file)
{
    const int fd = descriptor(file);
    if (flockOfItsOwn(fd))
        flock(fd, LOCK_UN);
    wholeFileLock(fd, F_UNLCK);
}

// /proc/locks names the holder of either kind of lock, with the file's device and inode:
// "1: FLOCK  ADVISORY  WRITE 4321 fe:00:10953003 0 EOF"; waiting requests carry "->".
wxString recordFileLockHolder(intptr_t file)
{
    struct stat status = {};
    std::FILE* locks = std::fopen("/proc/locks", "r");
    if (!locks)
        return wxString();
    if (fstat(descriptor(file), &status) != 0) {
        std::fclose(locks);
        return wxString();
    }
    const long self = static_cast<long>(getpid());
    long holder = 0;
    char line[256];
    while (holder == 0 && std::fgets(line, sizeof line, locks)) {
        char kind[16], mode[16], access[16];
        long pid = 0;
        unsigned int major = 0, minor = 0;
        unsigned long inode = 0;
        if (std::strstr(line, "->")
            || std::sscanf(line, "%*d: %15s %15s %15s %ld %x:%x:%lu", kind, mode, access, &pid, &major, &minor, &inode)
                   != 7)
            continue;
        if (makedev(major, minor) == status.st_dev && inode == status.st_ino && pid > 0 && pid != self)
            holder = pid;
    }
    std::fclose(locks);
    return holder == 0 ? wxString() : wxString::Format(_("%s (process %ld)"), processName(holder), holder);
}

bool recordFileSize(intptr_t file, int64_t& size, wxString& reason)
{
    struct stat status = {};
    if (fstat(descriptor(file), &status) != 0) {
        reason = systemReason(errno);
        return false;
    }
    size = status.st_size;
    return true;
}

bool readRecordFile(intptr_t file, int64_t offset, size_t length, std::string& bytes, wxString& reason)
{
    bytes.assign(length, '\0');
    ssize_t got = 0;
    while ((got = pread(descriptor(file), bytes.data(), length, offset)) < 0 && errno == EINTR) {
    }
    if (got < 0) {
        reason = systemReason(errno);
        return false;
    }
    bytes.resize(static_cast<size_t>(got));
    return true;
}

bool appendRecordText(intptr_t file, int64_t size, const std::string& text, wxString& reason)
{
    const int fd = descriptor(file);
    ssize_t written = 0;
    while ((written = write(fd, text.data(), text.size())) < 0 && errno == EINTR) {
    }
    if (written != static_cast<ssize_t>(text.size())) {
        const int error = written < 0 ? errno : ENOSPC;
        // A short write leaves part of a line: cut it off again, so that the next record
        // still starts a line of its own.
        const bool whole = written <= 0 || ftruncate(fd, size) == 0;
        reason = systemReason(error);
        if (!whole)
            reason += " " + wxString(_("(the file now ends in part of a record)"));
        return false;
    }
    if (fsync(fd) != 0) {
        reason = systemReason(errno);
        return false;
    }
    return true;
}

void closeRecordFile(intptr_t file)
{
    close(descriptor(file));
}
