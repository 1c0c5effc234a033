#include "ComPortNames.h"

namespace ComPortNames {

namespace {

QMap<std::uint16_t, QString>& mappings()
{
    static QMap<std::uint16_t, QString> map;
    return map;
}

QString defaultPath(std::uint16_t n)
{
    if (n >= 1 && n <= 4)
        return QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
    if (n >= 5 && n <= 8)
        return QStringLiteral("/dev/ttyACM%1").arg(n - 5);
    if (n >= 9 && n <= HighestPort)
        return QStringLiteral("/dev/ttyS%1").arg(n - 9);
    return {};
}

} // namespace

QString devicePath(std::uint16_t n)
{
    if (n == 0)
        return {};
    const auto it = mappings().constFind(n);
    if (it != mappings().constEnd())
        return it.value();
    return defaultPath(n);
}

void setMappings(const QMap<std::uint16_t, QString>& map)
{
    mappings() = map;
}

} // namespace ComPortNames
