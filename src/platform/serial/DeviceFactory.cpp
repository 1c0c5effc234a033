// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceFactory.h"

#include "AsciiCase.h"
#include "TtyDevice.h"

void DeviceFactory::registerKind(const QString& prefix, Maker maker)
{
    if (maker)
        m_kinds.insert(prefix, std::move(maker));
    else
        m_kinds.remove(prefix);
}

std::unique_ptr<SerialDevice> DeviceFactory::forPath(const QString& path) const
{
    // The longest matching prefix wins; a prefix is matched without regard
    // to case (TELNET://host is telnet://host).
    const Maker* best = nullptr;
    qsizetype bestLength = -1;
    for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it)
        if (AsciiCase::startsWithIgnoringCase(path, it.key()) && it.key().size() > bestLength) {
            best = &it.value();
            bestLength = it.key().size();
        }
    if (best)
        return (*best)();
    return std::make_unique<TtyDevice>();
}

DeviceCapabilities DeviceFactory::capabilitiesFor(const QString& path) const
{
    return forPath(path)->capabilities();
}
