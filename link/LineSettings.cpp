#include "link/LineSettings.h"

// termios2 and BOTHER come from the kernel's own header; <termios.h> must not be included here.
#include <asm/termbits.h>
#include <sys/ioctl.h>
#include <cerrno>

namespace {

bool GetSettings(int fd, termios2& settings) {
    return ioctl(fd, TCGETS2, &settings) == 0;
}
bool SetSettings(int fd, const termios2& settings) {
    return ioctl(fd, TCSETS2, &settings) == 0;
}

// A UART's rate is a divided clock; a real driver rounds to what its divider makes. Within 3 %
// the far end still samples every bit correctly.
bool RateIsClose(uint32_t made, uint32_t asked) {
    const uint64_t difference = made > asked ? made - asked : asked - made;
    return difference * 100 <= uint64_t{asked} * 3;
}

bool AssertDtrAndRts(int fd) {
    const int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd, TIOCMBIS, &lines) == 0) return true;
    return errno == ENOTTY || errno == EINVAL;  // no modem lines on this kind of port
}

}  // namespace

bool ApplyReadTimeouts(int fd) {
    termios2 settings{};
    if (!GetSettings(fd, settings)) return false;
    settings.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    return SetSettings(fd, settings);
}

bool ApplyLineSettings(int fd, uint32_t bitRate) {
    if (bitRate == 0) return false;
    termios2 settings{};
    if (!GetSettings(fd, settings)) return false;

    settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                          IXANY | INPCK | IUCLC | IMAXBEL);
    settings.c_iflag |= IGNPAR;
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= CS8 | CREAD | CLOCAL | HUPCL | BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = bitRate;
    settings.c_ospeed = bitRate;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (!SetSettings(fd, settings)) return false;

    termios2 made{};
    if (!GetSettings(fd, made) || !RateIsClose(made.c_ospeed, bitRate)) return false;
    return AssertDtrAndRts(fd);
}

uint32_t ReadBitRate(int fd) {
    termios2 settings{};
    return GetSettings(fd, settings) ? settings.c_ospeed : 0;
}
