#pragma once
// The simulated card's end of the line: the master side of a pseudo-terminal whose slave the
// program opens as its serial port, and an optional symbolic link to the slave.
//
// The simulator keeps one descriptor of the slave open from the start, without any lock,
// so the pseudo-terminal lives on while the program closes and reopens its port (otherwise
// the master reads EIO between two openings). That descriptor is never read or written;
// the program's flock and TIOCEXCL on its own descriptor are not disturbed by it.
#include <string>

namespace varnosim {

class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // A new pseudo-terminal, raw at 2400 bit/s until the program sets its own line.
    bool open(std::string& error);
    // Points linkPath at the device, creating missing folders; an existing symbolic link is
    // replaced, anything else there is left alone and reported.
    bool link(const std::string& linkPath, std::string& error);
    // Closes both descriptors and removes the link if it still points here: to the program
    // the port is gone, as when an adapter is unplugged (reads end, writes fail with EIO).
    void close();

    bool isOpen() const { return m_master >= 0; }
    int master() const { return m_master; }
    const std::string& path() const { return m_path; }
    // The speed the program set on its end, in bit/s; 0 for a speed outside the usual table.
    unsigned lineSpeed() const;

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::string m_link;
};

} // namespace varnosim
