#pragma once
// Line settings of a serial port on Linux: raw 8N1 without flow control at any bit rate the
// driver can make, including rates outside the classic Bnnn list (14400, 56000, 128000). Kept
// apart from the engine because the kernel's termios2 header clashes with <termios.h>.

#include <cstdint>

// Raw byte transfer where a read returns as soon as one byte is there (VMIN 1, VTIME 0), so a
// non-blocking read answers EAGAIN when nothing has arrived and 0 only on hang-up.
bool ApplyReadTimeouts(int fd);

// 8 data bits, no parity, one stop bit, no hardware or software flow control, no character
// translation, receiver on, modem status ignored, `bitRate` in both directions; then asserts DTR
// and RTS (a port without modem lines, such as a pseudo-terminal, is accepted). False when the
// driver refuses the settings or makes a rate more than 3 % away from the one asked for. A rate
// of 0 is refused: on a serial line it means "hang up".
bool ApplyLineSettings(int fd, uint32_t bitRate);

// The output bit rate the port is set to now; 0 when it cannot be read.
uint32_t ReadBitRate(int fd);
