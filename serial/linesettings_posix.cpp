#include "serial/linesettings_posix.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

struct Speed
{
    uint32_t rate;
    speed_t code;
};

constexpr Speed speeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

bool speedCode(uint32_t rate, speed_t& code)
{
    for (const Speed& s : speeds) {
        if (s.rate == rate) {
            code = s.code;
            return true;
        }
    }
    return false;
}

bool sizeFlag(uint8_t dataBits, tcflag_t& flag)
{
    switch (dataBits) {
    case 5: flag = CS5; return true;
    case 6: flag = CS6; return true;
    case 7: flag = CS7; return true;
    case 8: flag = CS8; return true;
    default: return false;
    }
}

bool parityFlags(uint8_t parity, tcflag_t& flags)
{
    // Mark and space parity are odd and even parity with the bit held (CMSPAR).
    switch (parity) {
    case 0: flags = 0; return true;
    case 1: flags = PARENB | PARODD; return true;
    case 2: flags = PARENB; return true;
    case 3: flags = PARENB | PARODD | CMSPAR; return true;
    case 4: flags = PARENB | CMSPAR; return true;
    default: return false;
    }
}

bool stopFlags(uint8_t stopBits, uint8_t dataBits, tcflag_t& flags)
{
    // The UART sends one and a half stop bits when asked for two with 5 data bits, and
    // has no other way to send one and a half; so 1.5 exists only with 5 data bits, and
    // 2 only with more.
    switch (stopBits) {
    case 0: flags = 0; return true;
    case 1: flags = CSTOPB; return dataBits == 5;
    case 2: flags = CSTOPB; return dataBits != 5;
    default: return false;
    }
}

} // namespace

bool applyLineSettings(int fd, uint32_t baudRate, uint8_t dataBits, uint8_t parity,
                       uint8_t stopBits, uint8_t flowControl)
{
    speed_t speed = 0;
    tcflag_t size = 0;
    tcflag_t parityBits = 0;
    tcflag_t stop = 0;
    if (!speedCode(baudRate, speed) || !sizeFlag(dataBits, size) || !parityFlags(parity, parityBits)
        || !stopFlags(stopBits, dataBits, stop))
        return false;

    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return false;
    cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    settings.c_cflag |= CLOCAL | CREAD | size | parityBits | stop;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (flowControl == 1)
        settings.c_cflag |= CRTSCTS;
    else if (flowControl == 2)
        settings.c_iflag |= IXON | IXOFF;
    // The watcher waits with poll and reads what is there; a read never blocks.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0)
        return false;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

void holdDtrInactive(int fd)
{
    int lines = TIOCM_DTR;
    ioctl(fd, TIOCMBIC, &lines);
}

void requestLowLatency(int fd)
{
    serial_struct serial{};
    if (ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return;
    serial.flags |= ASYNC_LOW_LATENCY;
    ioctl(fd, TIOCSSERIAL, &serial);
}
