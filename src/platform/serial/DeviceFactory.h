// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which kind of device a port opens for a device path: the one place a new
// transport plugs in. A terminal device (TtyDevice) serves every path unless
// another kind has been registered for the path's prefix (a network node's
// paths, say). Each port's owner holds its own factory and hands it to the
// port; a port without one opens the terminal device for every path.

#include "SerialDevice.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class DeviceFactory
{
public:
    using Maker = std::function<std::unique_ptr<SerialDevice>()>;

    // Paths that start with prefix (in any case) get a device made by maker;
    // an empty maker removes the kind again.
    void registerKind(const QString& prefix, Maker maker);

    // A new, closed device for path.
    std::unique_ptr<SerialDevice> forPath(const QString& path) const;
    // What the device for path can do, asked of such a device.
    DeviceCapabilities capabilitiesFor(const QString& path) const;

private:
    QMap<QString, Maker> m_kinds;
};
