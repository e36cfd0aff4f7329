// Opening, closing, line settings and exclusive use.
#include "tests/serial/porttest.h"

#include "serial/exclusiveopen.h"

#include <sys/file.h>
#include <sys/ioctl.h>

namespace {

// Port numbers start at 1. Both the query and the open must turn 0 down, and the failed open must
// leave the port closed.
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
    // Number 2 is used because com1 already leads to the peer.
    symlink("/dev/no-such-adapter", link.fn_str());
    EXPECT_FALSE(port.portExists(2));
    EXPECT_FALSE(port.openPort(2, 2400, 8, 0, 0, 0));
    EXPECT_FALSE(port.isOpen());
}

// Walks one object through closed, open, refused second open, closed and open again. The refused
// open must not disturb the connection that exists, and closePort answers true however often it is
// called.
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
    // A byte arriving after the reopening shows that receiving was started afresh, not just that
    // the device opened.
    peer.send({0x41});
    uint8_t byte = 0;
    EXPECT_TRUE(port.readByte(byte, 1000));
    EXPECT_EQ(byte, 0x41);
    com_posix other(nullptr);
    EXPECT_TRUE(port.closePort());
    EXPECT_TRUE(other.openPort(1, 2400, 8, 0, 0, 0)) << "closing released the device";
}

TEST_F(PortTest, LineSettingsReachTheDevice)
{
    struct Case
    {
        uint32_t baud;
        // As the rows show, parity runs from 0 to 4. Stop value 0 is one stop bit and 2 is two; 1
        // passes only with 5 data bits, and 2 is refused with them. Flow 1 turns on RTS/CTS and 2
        // XON/XOFF, while an unknown value such as 7 opens with neither.
        uint8_t dataBits, parity, stopBits, flow;
        // Where this is false, the fields after it are not looked at.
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
        // An assertion that ends the test, because a port opened against expectation would stay
        // open and make the following rows fail as "already open".
        ASSERT_EQ(port.openPort(1, c.baud, c.dataBits, c.parity, c.stopBits, c.flow), c.opens);
        EXPECT_EQ(port.isOpen(), c.opens);
        if (!c.opens)
            continue;
        const termios t = peer.settings();
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStop);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtsCts);
        // Both directions have to be on; one of the two bits alone does not count as XON/XOFF.
        EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xonXoff);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << "raw channel";
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
        EXPECT_TRUE(port.closePort());
    }
}

TEST_F(PortTest, ClosingPutsTheDevicesLineSettingsBack)
{
    const int slave = open(peer.slave().fn_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    termios before{};
    tcgetattr(slave, &before);
    // The starting state differs from what the port sets in speed, line editing, echo and output
    // processing, so a close that restores nothing cannot pass.
    cfsetspeed(&before, B9600);
    before.c_lflag |= ICANON | ECHO;
    before.c_oflag |= OPOST;
    tcsetattr(slave, TCSANOW, &before);
    // The settings belong to the terminal, not to this descriptor, and last because the peer keeps
    // its end open.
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

// The ways another holder can keep a device, each of which must keep this program out.
TEST_F(PortTest, AHeldPortCannotBeOpenedAgain)
{
    ASSERT_TRUE(openApplicationLink());
    com_posix second(nullptr);
    EXPECT_FALSE(second.portExists(1));
    EXPECT_FALSE(second.openPort(1, 2400, 8, 0, 0, 0));
    EXPECT_FALSE(second.isOpen());
    // The port must let go first, or the holders below would be tested against a device it keeps
    // itself.
    port.closePort();

    // Stands for a foreign program by means of a plain descriptor. A flock lock belongs to the
    // opening of the file, so it conflicts even with another descriptor of the same process.
    struct Holder
    {
        const char* what;
        bool markExclusive;
        bool lock;
    };
    const Holder holders[] = {{"a program that marks the device exclusive", true, false},
                              {"a program that takes a file lock", false, true}};
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        const int held = open(peer.slave().fn_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(held, 0);
        if (h.markExclusive)
            ioctl(held, TIOCEXCL);
        if (h.lock)
            flock(held, LOCK_EX);
        EXPECT_FALSE(port.portExists(1));
        EXPECT_FALSE(port.openPort(1, 2400, 8, 0, 0, 0));
        EXPECT_FALSE(port.isOpen());
        // The exclusive mark sits on the terminal and could outlast this descriptor while the
        // peer's end is open, so it is cleared by hand. The file lock needs no such step: it goes
        // with the close.
        ioctl(held, TIOCNXCL);
        close(held);
        EXPECT_TRUE(port.portExists(1)) << "free again once the holder let go";
    }
}

// openExclusive reports through -1 and errno. A regular file opens without trouble, so the refusal
// has to come from a check that the thing opened is a terminal.
TEST_F(PortTest, ADeviceThatIsNoTerminalIsRefused)
{
    const wxString file = peer.folder() + "/plain-file";
    close(open(file.fn_str(), O_CREAT | O_WRONLY, 0600));
    EXPECT_EQ(openExclusive(file), -1);
    EXPECT_EQ(errno, ENOTTY);
}

} // namespace
