// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComPortNames.h"

namespace {

// The suffix counts from 0 within each range, so n less the range's first number gives it: 7
// becomes /dev/ttyACM2.
QString defaultPath(std::uint16_t n)
{
    if (n >= 1 && n <= 4)
        return QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
    if (n >= 5 && n <= 8)
        return QStringLiteral("/dev/ttyACM%1").arg(n - 5);
    if (n >= 9 && n <= ComPortNames::HighestPort)
        return QStringLiteral("/dev/ttyS%1").arg(n - 9);
    return {};
}

} // namespace

QString ComPortNames::devicePath(std::uint16_t n) const
{
    if (n == 0)
        return {};
    const auto it = m_mappings.constFind(n);
    // A mapping wins over the default and may name a port above HighestPort, which defaultPath
    // would leave empty.
    if (it != m_mappings.constEnd())
        return it.value();
    return defaultPath(n);
}

const ComPortNames& ComPortNames::defaults()
{
    static const ComPortNames none;
    return none;
}
