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
    if (port.error() == QSerialPort::PermissionError && deviceIsHeld(path))
        return ProbeResult::Busy;
    return ProbeResult::Failed;
}
