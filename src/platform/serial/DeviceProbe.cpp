#include "DeviceProbe.h"

#include "TtyDevice.h"

ProbeResult probeDevice(const QString& path)
{
    switch (TtyDevice::probe(path)) {
    case TtyDevice::Probe::Opened:
        return ProbeResult::Opened;
    case TtyDevice::Probe::Busy:
        return ProbeResult::Busy;
    case TtyDevice::Probe::Failed:
        break;
    }
    return ProbeResult::Failed;
}
