#include "DeviceFactory.h"

#include "TtyDevice.h"

#include <QMap>

namespace DeviceFactory {

namespace {

QMap<QString, Maker>& kinds()
{
    static QMap<QString, Maker> map;
    return map;
}

} // namespace

void registerKind(const QString& prefix, Maker maker)
{
    if (maker)
        kinds().insert(prefix, std::move(maker));
    else
        kinds().remove(prefix);
}

std::unique_ptr<SerialDevice> forPath(const QString& path)
{
    // The longest matching prefix wins; a prefix is matched without regard
    // to case (TELNET://host is telnet://host).
    const Maker* best = nullptr;
    qsizetype bestLength = -1;
    for (auto it = kinds().cbegin(); it != kinds().cend(); ++it)
        if (path.startsWith(it.key(), Qt::CaseInsensitive) && it.key().size() > bestLength) {
            best = &it.value();
            bestLength = it.key().size();
        }
    if (best)
        return (*best)();
    return std::make_unique<TtyDevice>();
}

} // namespace DeviceFactory
