// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeProfiles.h"

#include "ComPortNames.h"
#include "IniFile.h"
#include "NodeAddress.h"

#include <QMap>
#include <QSet>

namespace {

// Bounds the command list both ways: load() reads no further than Command32, and save() writes no
// more than the first 32.
constexpr std::int32_t MostCommands = 32;

// Both names go in with one arg() call, so a percent sign in the key is not taken for a place
// marker.
QString refusalText(const QString& section, const QString& key)
{
    return QStringLiteral("The entry %1 of [%2] in the settings file holds a control "
                          "character; it is not sent to the node")
        .arg(key, section);
}

} // namespace

QStringList NodeProfiles::refusedEntries(std::uint16_t comNumber) const
{
    return m_refusals.value(comNumber);
}

QString NodeProfiles::sectionName(std::uint16_t comNumber)
{
    return QStringLiteral("Node COM%1").arg(comNumber);
}

NodeLogin NodeProfiles::login(std::uint16_t comNumber) const
{
    return m_logins.value(comNumber);
}

// Marks the port as changed, which is what lets save() write its section, and drops the refusals
// load() noted, since they spoke of the log-in now replaced.
void NodeProfiles::setLogin(std::uint16_t comNumber, const NodeLogin& login)
{
    m_logins.insert(comNumber, login);
    m_refusals.remove(comNumber);
    m_changed.insert(comNumber);
}

// The mappings are handed over as a whole, so the present path of every port is copied first and
// only then is the one entry overwritten.
void NodeProfiles::setNodeAddress(ComPortNames& names, std::uint16_t comNumber,
                                  const QString& address)
{
    QMap<std::uint16_t, QString> mappings;
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n)
        mappings.insert(n, names.devicePath(n));
    mappings.insert(comNumber, address);
    names.setMappings(mappings);
}

// Starts from nothing, so log-ins set but not yet saved are lost. A refused entry is left out on
// its own; the rest of that port's log-in still loads.
void NodeProfiles::load(const TIniFile& ini)
{
    m_logins.clear();
    m_refusals.clear();
    m_changed.clear();
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n) {
        const QString section = sectionName(n);
        NodeLogin login;
        QStringList refused;
        const QString callsignKey = QStringLiteral("Callsign");
        login.callsign = ini.ReadString(section, callsignKey, {}).trimmed();
        if (!isSendableLine(login.callsign)) {
            refused << refusalText(section, callsignKey);
            login.callsign.clear();
        }
        // A count of -1 becomes 0 and a count of 50 becomes 32, whatever the file says.
        const std::int32_t count =
            std::clamp(ini.ReadInteger(section, QStringLiteral("Commands"), 0), 0, MostCommands);
        for (std::int32_t i = 1; i <= count; ++i) {
            const QString key = QStringLiteral("Command%1").arg(i);
            const QByteArray command = ini.ReadString(section, key, {});
            // Blank entries are passed over and the list closes up: with Command2 blank, Command3
            // becomes the second command.
            if (command.trimmed().isEmpty())
                continue;
            if (isSendableLine(command))
                login.commands.append(command);
            else
                refused << refusalText(section, key);
        }
        // Ports without a usable entry get no log-in here; login() returns a default one for them.
        if (!login.callsign.isEmpty() || !login.commands.isEmpty())
            m_logins.insert(n, login);
        if (!refused.isEmpty())
            m_refusals.insert(n, refused);
    }
}

void NodeProfiles::save(TIniFile& ini, const ComPortNames& names) const
{
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n) {
        const QString path = names.devicePath(n);
        if (!NodeAddress::isNodePath(path))
            continue;
        ini.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(n),
                        path.toLocal8Bit());
        const auto it = m_logins.constFind(n);
        // A log-in that was only read is not written back, so a section with a refused entry keeps
        // its text.
        if (it == m_logins.constEnd() || !m_changed.contains(n))
            continue;
        const QString section = sectionName(n);
        ini.WriteString(section, QStringLiteral("Callsign"), it->callsign);
        const auto count = std::int32_t(std::min<qsizetype>(it->commands.size(), MostCommands));
        ini.WriteInteger(section, QStringLiteral("Commands"), count);
        // CommandN entries above the new count are not removed here; load() stops at the count and
        // so does not read them.
        for (std::int32_t i = 0; i < count; ++i)
            ini.WriteString(section, QStringLiteral("Command%1").arg(i + 1), it->commands.at(i));
    }
}
