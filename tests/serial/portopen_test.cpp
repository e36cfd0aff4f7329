// Opening, closing, line settings and exclusive use.
#include "tests/serial/porttest.h"

#include "serial/exclusiveopen_posix.h"
#include "serial/portstatus.h"

#include <sys/file.h>
#include <csignal>
#include <sys/ioctl.h>
#include <sys/wait.h>

namespace {

// Number 0 has no device path at all, so the query and the open both fail before there is a device
// to ask.
TEST_F(PortTest, PortZeroIsNeverAPort)
{
    EXPECT_FALSE(port.portExists(0));
    EXPECT_FALSE(port.openPort(0, 2400, 8, 0, 0, 0));
    EXPECT_FALSE(port.isOpen());
}

TEST_F(PortTest, AMissingDeviceCannotBeOpened)
{
    // A ports/ entry pointing nowhere still wins over the default device.
    const wxString link = peer.folder() + "/ports/com2";
    // The link goes under com2, as com1 already leads to the peer.
    symlink("/dev/no-such-adapter", link.fn_str());
    EXPECT_FALSE(port.portExists(2));
    EXPECT_FALSE(port.openPort(2, 2400, 8, 0, 0, 0));
    EXPECT_FALSE(port.isOpen());
}

// Closing is repeatable, while opening is not: a second open on the same object fails and leaves
// the existing connection as it was.
TEST_F(PortTest, OpensCloseAndReopens)
{
    EXPECT_TRUE(port.portExists(1));
    EXPECT_TRUE(port.closePort()) << "closing a closed port does nothing";

    ASSERT_TRUE(openApplicationLink());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.notifyOnReceive, 0);
    EXPECT_FALSE(port.openPort(1, 2400, 8, 0, 0, 0)) << "the port is already open";
    EXPECT_TRUE(port.isOpen());

    EXPECT_TRUE(port.closePort());
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.closePort());

    ASSERT_TRUE(openApplicationLink());
    // The byte travels through the second connection, so reopening must also have restarted
    // reception.
    peer.send({0x41});
    uint8_t byte = 0;
    EXPECT_TRUE(port.readByte(byte, 1000));
    EXPECT_EQ(byte, 0x41);
    com_posix other(nullptr, peer.names());
    EXPECT_TRUE(port.closePort());
    EXPECT_TRUE(other.openPort(1, 2400, 8, 0, 0, 0)) << "closing released the device";
}

TEST_F(PortTest, LineSettingsReachTheDevice)
{
    struct Case
    {
        uint32_t baud;
        // Read from the rows: data bits 9 and parity 5 are out of range. Stop value 1 is accepted
        // only with 5 data bits and 2 only with more, and both set CSTOPB where accepted. Flow 1
        // means RTS/CTS, 2 means XON/XOFF, and 7 is treated like 0.
        uint8_t dataBits, parity, stopBits, flow;
        // A refused row ends at the check of isOpen, so its remaining fields are mere filling.
        bool opens;
        speed_t speed;
        bool twoStop, rtsCts, xonXoff;
    };
    // A pseudo-terminal forces 8 data bits and no parity whatever is asked, so those
    // encodings show only in what is refused.
    const Case cases[] = {
        {2400, 8, 0, 0, 0, true, B2400, false, false, false},
        {38400, 8, 0, 0, 0, true, B38400, false, false, false},
        {9600, 8, 2, 2, 1, true, B9600, true, true, false},
        {9600, 7, 1, 0, 2, true, B9600, false, false, true},
        {9600, 8, 3, 0, 7, true, B9600, false, false, false},
        {9600, 5, 4, 1, 0, true, B9600, true, false, false},
        {12345, 8, 0, 0, 0, false, 0, false, false, false},
        {9600, 9, 0, 0, 0, false, 0, false, false, false},
        {9600, 8, 5, 0, 0, false, 0, false, false, false},
        {9600, 8, 0, 3, 0, false, 0, false, false, false},
        {9600, 8, 0, 1, 0, false, 0, false, false, false},
        {9600, 5, 0, 2, 0, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.baud << " " << int(c.dataBits) << " parity "
                                        << int(c.parity) << " stop " << int(c.stopBits)
                                        << " flow " << int(c.flow));
        // Stops the whole test on a mismatch, since a port left open by mistake would spoil the
        // rows that follow.
        ASSERT_EQ(port.openPort(1, c.baud, c.dataBits, c.parity, c.stopBits, c.flow), c.opens);
        EXPECT_EQ(port.isOpen(), c.opens);
        if (!c.opens)
            continue;
        const termios t = peer.settings();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonXoff);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << "raw channel";
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        // The next row can open the port only if this one has closed it.
        EXPECT_TRUE(port.closePort());
    }
}

TEST_F(PortTest, ClosingPutsTheDevicesLineSettingsBack)
{
    const int slave = open(peer.slave().fn_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    tcgetattr(slave, &before);
    // Settings the port will certainly change: it opens at 2400 and switches off line editing,
    // echo and output processing. Only a real restore brings them back.
    cfsetspeed(&before, B9600);
    before.c_lflag |= ICANON | ECHO;
    before.c_oflag |= OPOST;
    tcsetattr(slave, TCSANOW, &before);
    // Must come before the opening below, because a descriptor of this very program also keeps the
    // port out. The settings stay with the terminal.
    close(slave);

    ASSERT_TRUE(openApplicationLink());
    const termios opened = peer.settings();
    EXPECT_EQ(cfgetospeed(&opened), speed_t(B2400));
    ASSERT_TRUE(port.closePort());
    const termios after = peer.settings();
    EXPECT_EQ(cfgetospeed(&after), speed_t(B9600));
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
}

// Another program holding the device: a child process that opens it as told, reports
// that it has, and waits to be killed.
class Holder
{
public:
    // Returns only when the child has reported, so a test that sees holding() true knows that the
    // open, the mark and the lock are already in place.
    Holder(const wxString& device, bool markExclusive, bool lock)
    {
        // Copied before the fork, so the child has the path ready and makes nothing but system
        // calls.
        const std::string path(device.fn_str());
        int ready[2];
        if (pipe(ready) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            // Each step depends on the open having worked; a child that failed to open reports 'n'
            // and waits to be killed like the others.
            if (fd >= 0 && markExclusive)
                ioctl(fd, TIOCEXCL);
            if (fd >= 0 && lock)
                flock(fd, LOCK_EX);
            const char held = fd >= 0 ? 'y' : 'n';
            (void)!write(ready[1], &held, 1);
            for (;;)
                pause();
        }
        // The parent gives up its copy of the write end. If the child died before reporting, the
        // read then ends with 0 bytes instead of blocking for good.
        close(ready[1]);
        char held = 'n';
        // Holding takes a successful fork, one byte read and that byte being 'y'; a failed pipe or
        // fork leaves it false.
        m_holding = m_pid > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
        close(ready[0]);
    }
    ~Holder() { kill(); }
    // A copy would hold the same process number and kill it a second time.
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool holding() const { return m_holding; }
    // SIGKILL: the child gets no chance to clear anything it set on the device.
    void kill()
    {
        // Makes kill() repeatable, as the destructor calls it again after a test has done so. It
        // also keeps -1 away from the system call, where it would address every process this one
        // may signal.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        // Waits for the child's end, by which time the kernel has closed its descriptors. Without
        // this the device could still be busy when the test goes on.
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    // Tells how the start went and stays true after kill().
    bool m_holding = false;
};

// Asks the kernel for the exclusive mark without changing it. If the device cannot be opened, the
// ioctl fails too and the answer is false.
bool markedExclusive(const wxString& device)
{
    const int fd = open(device.fn_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    int marked = 0;
    ioctl(fd, TIOCGEXCL, &marked);
    close(fd);
    return marked != 0;
}

// The ways another holder can keep a device, each of which must keep this program out.
TEST_F(PortTest, AHeldPortCannotBeOpenedAgain)
{
    ASSERT_TRUE(openApplicationLink());
    com_posix second(nullptr, peer.names());
    EXPECT_FALSE(second.portExists(1));
    EXPECT_FALSE(second.openPort(1, 2400, 8, 0, 0, 0));
    EXPECT_FALSE(second.isOpen());
    // Frees the device, so that the refusals below come from the child alone.
    port.closePort();

    const struct
    {
        const char* what;
        bool markExclusive;
        bool lock;
    } holders[] = {{"a program that marks the device exclusive", true, false},
                   {"a program that takes a file lock", false, true},
                   {"a program with a plain open (a terminal program, cat)", false, false}};
    for (const auto& h : holders) {
        SCOPED_TRACE(h.what);
        {
            // The inner block limits the child's life: its destructor kills it before the port is
            // tried again.
            Holder holder(peer.slave(), h.markExclusive, h.lock);
            ASSERT_TRUE(holder.holding());
            EXPECT_FALSE(port.portExists(1));
            EXPECT_FALSE(port.openPort(1, 2400, 8, 0, 0, 0));
            EXPECT_FALSE(port.isOpen());
            // Cleared so that an EBUSY left by the calls above cannot pass for the one expected
            // here. openExclusive is called directly because openPort tells only that it failed.
            errno = 0;
            EXPECT_EQ(openExclusive(peer.slave()), -1);
            EXPECT_EQ(errno, EBUSY);
        }
        EXPECT_TRUE(port.portExists(1)) << "free again once the holder is gone";
    }
}

// The descriptor has neither mark nor lock, and it belongs to this process. It must count as a
// user all the same, so looking only at other processes would not be enough.
TEST_F(PortTest, AnotherDescriptorOfThisProgramAlsoHoldsTheDevice)
{
    const int held = open(peer.slave().fn_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(held, 0);
    EXPECT_FALSE(port.openPort(1, 2400, 8, 0, 0, 0));
    close(held);
    EXPECT_TRUE(openApplicationLink());
}

TEST_F(PortTest, AMarkLeftByAKilledProgramDoesNotLockThePort)
{
    Holder holder(peer.slave(), true, true);
    ASSERT_TRUE(holder.holding());
    // The kill takes the child's descriptor and file lock away, but not the mark. The port must
    // therefore judge by who has the device open, not by the mark alone.
    holder.kill();
    ASSERT_TRUE(markedExclusive(peer.slave())) << "the pseudo-terminal keeps the mark";
    EXPECT_TRUE(port.portExists(1));
    ASSERT_TRUE(openApplicationLink());
    EXPECT_TRUE(port.closePort());
    EXPECT_FALSE(markedExclusive(peer.slave())) << "closing clears the mark";
}

TEST_F(PortTest, TheProgramsOwnTerminalIsRefused)
{
    // A child in a session of its own, with the pseudo-terminal as its controlling terminal.
    const std::string slave(peer.slave().fn_str());
    const pid_t child = fork();
    if (child == 0) {
        // Only a session leader without a terminal can gain one, and opening without O_NOCTTY then
        // makes the device its controlling terminal.
        setsid();
        const int terminal = open(slave.c_str(), O_RDWR);
        const int fd = openExclusive(peer.slave());
        // A failed expectation in the child would not reach the parent, so the exit status carries
        // the verdict. tcgetsid succeeds only on the caller's controlling terminal, which proves
        // the setup worked. _exit leaves without running the test program's own clean-up a second
        // time.
        _exit(terminal >= 0 && tcgetsid(terminal) >= 0 && fd < 0 && errno == kOwnTerminalError ? 0 : 1);
    }
    int status = -1;
    // The child must be gone before the probe below, or its open terminal would still count as a
    // use.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(probeDevice(peer.slave(), DeviceUsers()).state, PortState::usable)
        << "to any other program it is a usable port";
}

TEST_F(PortTest, ADeviceThatIsNoTerminalIsRefused)
{
    const wxString file = peer.folder() + "/plain-file";
    // An ordinary file that exists and can be opened, so the error has to be ENOTTY and not one
    // about a missing path.
    close(open(file.fn_str(), O_CREAT | O_WRONLY, 0600));
    EXPECT_EQ(openExclusive(file), -1);
    EXPECT_EQ(errno, ENOTTY);
}

} // namespace
