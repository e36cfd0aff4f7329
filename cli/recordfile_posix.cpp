/*
 * Opens, locks and writes the record file with POSIX calls. Each append takes the lock, reads the
 * size, writes and flushes, and the lock ends with the FileLock object on every return.
 */
#include "cli/recordfile.h"

#include <wx/intl.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

wxString systemReason(int error)
{
    return wxString(std::strerror(error));
}

// Holds a write lock on the whole file for its life; waits for another run's.
class FileLock
{
public:
    explicit FileLock(int fd) : m_fd(fd)
    {
        // Start and length stay zero, which for fcntl means from the first byte to the end,
        // however far the file grows.
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        int locked = 0;
        // A signal handler can interrupt the wait; that is no failure, so the lock is asked for
        // again.
        while ((locked = fcntl(fd, F_SETLKW, &whole)) != 0 && errno == EINTR) {
        }
        m_error = locked == 0 ? 0 : errno;
    }
    ~FileLock()
    {
        // A lock that was never obtained is not released.
        if (m_error != 0)
            return;
        struct flock whole = {};
        whole.l_type = F_UNLCK;
        whole.l_whence = SEEK_SET;
        fcntl(m_fd, F_SETLK, &whole);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int error() const { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

} // namespace

intptr_t openForAppend(const wxString& path, wxString& reason)
{
    // O_NOCTTY keeps a terminal named by mistake from becoming the controlling one before the
    // check below refuses it.
    const int fd = open(path.fn_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        reason = systemReason(errno);
        return -1;
    }
    struct stat status = {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = systemReason(fstat(fd, &status) != 0 ? errno : EINVAL);
        close(fd);
        return -1;
    }
    return fd;
}

bool appendLocked(intptr_t file, const std::string& header, const std::string& line, wxString& reason)
{
    const int fd = static_cast<int>(file);
    FileLock lock(fd);
    if (lock.error() != 0) {
        reason = systemReason(lock.error());
        return false;
    }
    struct stat status = {};
    if (fstat(fd, &status) != 0) {
        reason = systemReason(errno);
        return false;
    }
    // The size is read under the lock, so two runs starting on an empty file cannot both write the
    // header. It is also the length to cut back to after a short write.
    const std::string text = (status.st_size == 0 ? header : std::string()) + line;
    ssize_t written = 0;
    while ((written = write(fd, text.data(), text.size())) < 0 && errno == EINTR) {
    }
    if (written != static_cast<ssize_t>(text.size())) {
        // A short write sets no errno, so a full disk is given as the reason.
        const int error = written < 0 ? errno : ENOSPC;
        // A short write leaves part of a line: cut it off again, so that the next record
        // still starts a line of its own.
        const bool whole = written <= 0 || ftruncate(fd, status.st_size) == 0;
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
    close(static_cast<int>(file));
}
