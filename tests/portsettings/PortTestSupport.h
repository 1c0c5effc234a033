// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Port numbers for the tests of this area: every COM number goes to a path
// that does not exist unless a test maps it to a pseudo-terminal, so that the
// serial devices of the machine running the tests never show up.
#include "ComPortNames.h"

#include <QMap>
#include <QString>
#include <cstdint>

inline QMap<std::uint16_t, QString> noPortsExcept(const QMap<std::uint16_t, QString>& present)
{
    QMap<std::uint16_t, QString> mappings;
    for (std::uint16_t n = 1; n <= 17; ++n)
        mappings.insert(n, QStringLiteral("/nonexistent/tarvik16-test/tty%1").arg(n));
    for (auto it = present.cbegin(); it != present.cend(); ++it)
        mappings.insert(it.key(), it.value());
    return mappings;
}

// The port names of one test: no port but those present; hand `names` to
// the ports and the port list that use them.
struct PortMapping
{
    explicit PortMapping(const QMap<std::uint16_t, QString>& present = {})
    {
        names.setMappings(noPortsExcept(present));
    }
    ComPortNames names;
};
