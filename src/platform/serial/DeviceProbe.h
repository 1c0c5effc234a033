// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a serial device can be opened: the presence probe of the port list.

#include <QString>

enum class ProbeResult { Opened, Busy, Denied, Failed };

// Opens the device at path with no line settings and closes it again at once
// when that succeeded. Busy: the device is held by another program or by a
// port object of this one. Denied: it is there, but this user may not open
// it. Failed: any other reason (missing, not a tty...).
ProbeResult probeDevice(const QString& path);
