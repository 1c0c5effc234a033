// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of the serial port box when a device does not open: the
// command's own text first, then the real cause on a line of its own (the
// device path and the system's reason), and for the failures an operator
// can mend, what to do about it on the next line.

#include <QString>
#include <exception>

namespace OpenErrorText {

// The advice when this user may not open the device.
inline const QString DialoutAdvice = QStringLiteral(
    "Your user must be in group dialout: run  sudo adduser $USER dialout  and log in again.");
// The advice when there is no device at the path.
inline const QString NothingPluggedIn = QStringLiteral("Nothing is plugged in at that path.");

// `commandText` followed by the cause of `error` (an open failure of the
// port). An error without a message gives `commandText` alone.
QString withCause(const QString& commandText, const std::exception& error);

} // namespace OpenErrorText
