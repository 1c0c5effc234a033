// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Line speeds of a terminal device: the standard ones termios names, and any
// other the driver takes (Linux's termios2 with BOTHER). Apart from the device
// because the kernel's termios2 header cannot share a unit with <termios.h>.

namespace TtySpeed {

// The termios constant (a speed_t) of a standard speed in bits per second; 0
// for another.
unsigned standard(int baud);

// Sets a speed that has no constant on the open device; false when the
// driver refuses it.
bool setOther(int fd, int baud);

} // namespace TtySpeed
