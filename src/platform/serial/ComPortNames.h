// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which device "COM" n is. By default COM1 to COM4 are /dev/ttyUSB0 to 3,
// COM5 to COM8 /dev/ttyACM0 to 3 and COM9 to COM16 /dev/ttyS0 to 7. The
// section "Ports" of the settings file maps any of them to another device path
// (COM1=/dev/ttyAMA0); the program reads that section at start. Each session
// holds its own names and hands them to its port.

#include <QMap>
#include <QString>
#include <cstdint>

class ComPortNames
{
public:
    static constexpr std::uint16_t HighestPort = 16;

    // The device path of port n; an empty text for 0 or a number above 16 that has
    // no mapping of its own.
    QString devicePath(std::uint16_t n) const;

    // Port numbers mapped to device paths, in place of the defaults for those
    // numbers. Replaces the mappings set before.
    void setMappings(const QMap<std::uint16_t, QString>& mappings) { m_mappings = mappings; }

    // The names of a port that was given none: the defaults.
    static const ComPortNames& defaults();

private:
    QMap<std::uint16_t, QString> m_mappings;
};
