#include "cli/platformfiles.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

wxString resolvedPath(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    // Only the folder is resolved, because realpath fails on a file that does not exist yet.
    char* folder = realpath(name.GetPath().fn_str(), nullptr);
    if (!folder)
        return name.GetFullPath();
    const wxString resolved = wxString(folder) + "/" + name.GetFullName();
    std::free(folder);
    return resolved;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take fewer bytes than offered: after 4096 of 10000, the next call starts at
        // 4096 with 5904 left.
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

PathKind pathKind(const wxString& path)
{
    struct stat status = {};
    if (stat(path.fn_str(), &status) != 0)
        return PathKind::absent;
    if (S_ISREG(status.st_mode))
        return PathKind::regular;
    return S_ISDIR(status.st_mode) ? PathKind::folder : PathKind::other;
}

bool sameFile(const wxString& first, const wxString& second)
{
    struct stat a = {};
    struct stat b = {};
    // Device and inode together identify a file, so hard links and symbolic links to it match too.
    if (stat(first.fn_str(), &a) == 0 && stat(second.fn_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return resolvedPath(first) == resolvedPath(second);
}

int replaceFile(const wxString& path, const std::vector<uint8_t>& bytes)
{
    wxFileName name(path);
    name.MakeAbsolute();
    std::string partial(wxString(name.GetPath() + "/." + name.GetFullName() + ".XXXXXX").fn_str());
    const int fd = mkostemp(partial.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat replaced = {};
    mode_t mode = 0;
    if (stat(path.fn_str(), &replaced) == 0) {
        mode = replaced.st_mode & 0777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool written = fchmod(fd, mode) == 0 && writeAll(fd, bytes) && fsync(fd) == 0;
    int problem = written ? 0 : errno;
    if (close(fd) != 0 && written) {
        problem = errno;
        written = false;
    }
    if (written && std::rename(partial.c_str(), path.fn_str()) != 0) {
        problem = errno;
        written = false;
    }
    if (!written)
        unlink(partial.c_str());
    return problem;
}

AppendFile openToAppend(const wxString& path)
{
    AppendFile opened;
    const std::string name(path.fn_str());
    struct stat status = {};
    if (lstat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        // A link to a port says most as what it leads to.
        const bool leadsToFile = S_ISLNK(status.st_mode) && pathKind(path) != PathKind::folder
                                 && pathKind(path) != PathKind::other;
        opened.result = leadsToFile ? AppendOpening::link : AppendOpening::notRegular;
        return opened;
    }
    const int fd = open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                        0666);
    if (fd < 0) {
        opened.error = errno;
        opened.result = errno == ELOOP   ? AppendOpening::link
                        : errno == EISDIR ? AppendOpening::notRegular
                                          : AppendOpening::failed;
        return opened;
    }
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        opened.result = AppendOpening::notRegular;
        close(fd);
        return opened;
    }
    // Not waiting served the opening; the log's writes may wait as writes do.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    opened.file = fdopen(fd, "a+");
    if (!opened.file) {
        opened.error = errno;
        close(fd);
        return opened;
    }
    opened.result = AppendOpening::opened;
    return opened;
}
