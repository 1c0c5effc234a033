// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceProbe.h"

#include "TtyDevice.h"

// Maps each result of TtyDevice::probe to its ProbeResult namesake, so callers need not know the
// device class; Failed leaves the switch.
ProbeResult probeDevice(const QString& path)
{
    switch (TtyDevice::probe(path)) {
    case TtyDevice::Probe::Opened:
        return ProbeResult::Opened;
    case TtyDevice::Probe::Busy:
        return ProbeResult::Busy;
    case TtyDevice::Probe::Denied:
        return ProbeResult::Denied;
    case TtyDevice::Probe::Failed:
        break;
    }
    return ProbeResult::Failed;
}
