#pragma once
// Which kind of device a port opens for a device path: the one place a new
// transport plugs in. A terminal device (TtyDevice) serves every path unless
// another kind has been registered for the path's prefix (a network port's
// paths, say).

#include <QString>

#include <functional>
#include <memory>

class SerialDevice;

namespace DeviceFactory {

using Maker = std::function<std::unique_ptr<SerialDevice>()>;

// Paths that start with prefix (in any case) get a device made by maker; an
// empty maker removes the kind again.
void registerKind(const QString& prefix, Maker maker);

// A new, closed device for path.
std::unique_ptr<SerialDevice> forPath(const QString& path);

} // namespace DeviceFactory
