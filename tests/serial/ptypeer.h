#pragma once
// The far end of a port under test: the master side of a pseudo-terminal, with the slave
// linked as ports/com<N> of a private program folder, so the port is reached by number
// exactly as a technician's adapter would be.

#include "serial/portnames.h"
#include "tests/support/tempdir.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

class PtyPeer
{
public:
    explicit PtyPeer(uint8_t port = 1) : m_port(port)
    {
        wxFileName::Mkdir(m_folder.file("ports"));
        plugIn();
    }
    ~PtyPeer() { hangUp(); }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return m_master >= 0 && !m_slave.empty(); }
    uint8_t port() const { return m_port; }
    const wxString& folder() const { return m_folder.path(); }
    // The names under which port() reaches the slave.
    PortNames names() const { return PortNames(m_folder.file("ports")); }
    const wxString& slave() const { return m_slave; }
    int master() const { return m_master; }

    // Another ports/com<N> entry for the same slave.
    void linkAs(uint8_t port) const
    {
        const wxString link = wxString::Format("%s/ports/com%d", m_folder.path(), port);
        symlink(m_slave.fn_str(), link.fn_str());
    }

    // Gives up after a second in which the slave's queue stays full.
    void send(const std::vector<uint8_t>& bytes) const
    {
        size_t done = 0;
        const int master = m_master;
        pollfd ready{master, POLLOUT, 0};
        while (done < bytes.size()) {
            const ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else if (n == 0 || errno != EAGAIN)
                return;
            else if (poll(&ready, 1, 1000) <= 0 || !(ready.revents & POLLOUT))
                return;
        }
    }

    // Everything that arrives until the line has been quiet for the given time.
    std::vector<uint8_t> receive(int quietMs = 100) const
    {
        std::vector<uint8_t> bytes;
        const int master = m_master;
        pollfd ready{master, POLLIN, 0};
        while (poll(&ready, 1, quietMs) > 0) {
            uint8_t chunk[512];
            const ssize_t n = read(master, chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }

    // The slave's settings, as the program set them.
    termios settings() const
    {
        termios t{};
        tcgetattr(m_master, &t);
        return t;
    }

    // The adapter pulled out: the slave side hangs up.
    void hangUp()
    {
        const int master = m_master.exchange(-1);
        if (master >= 0)
            close(master);
    }

    // The adapter plugged back in after a hang-up: a new device behind the same ports/com<N>,
    // as a USB adapter's device node comes back.
    void plugBackIn()
    {
        hangUp();
        unlink(wxString::Format("%s/ports/com%d", m_folder.path(), m_port).fn_str());
        plugIn();
    }

private:
    void plugIn()
    {
        const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        m_slave = ptsname(master);
        m_master = master;
        linkAs(m_port);
    }

    uint8_t m_port;
    TempDir m_folder;
    // A peer thread (the card's) reads and writes through it while the test plugs it.
    std::atomic<int> m_master{-1};
    wxString m_slave;
};
