#include "DeviceProbe.h"

#include "QtSerialDevice.h"

#include <QSerialPort>

ProbeResult probeDevice(const QString& path)
{
    if (path.isEmpty())
        return ProbeResult::Failed;
    QSerialPort port(path);
    if (port.open(QIODevice::ReadWrite)) {
        port.close();
        return ProbeResult::Opened;
    }
    if (port.error() == QSerialPort::PermissionError) {
        if (deviceIsHeld(path))
            return ProbeResult::Busy;
        if (deviceRefusesUser(path))
            return ProbeResult::Denied;
    }
    return ProbeResult::Failed;
}
