#pragma once
// The simulated card's end of the line: the master side of a pseudo-terminal whose slave the
// program opens as its serial port, and an optional symbolic link to the slave.
//
// The simulator holds no descriptor of the slave: to the program the device looks like a
// port nobody else has open. While no one has the slave open the master polls as hung up
// and reads EIO; the pseudo-terminal and its line settings live on until the master closes.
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
    // Points linkPath at the device, creating missing folders. Takes the place only of a link
    // a killed simulated card left (to a pseudo-terminal that is gone); anything else there,
    // such as a link to a real adapter, is left alone and reported.
    bool link(const std::string& linkPath, std::string& error);
    // Closes the master and removes the link if it still points here: to the program the
    // port is gone, as when an adapter is unplugged (reads end, writes fail with EIO).
    void close();

    bool isOpen() const { return m_master >= 0; }
    int master() const { return m_master; }
    const std::string& path() const { return m_path; }
    // The speed the program set on its end, in bit/s; 0 for a speed outside the usual table.
    unsigned lineSpeed() const;

private:
    int m_master = -1;
    std::string m_path;
    std::string m_link;
};

} // namespace varnosim
