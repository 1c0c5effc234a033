#include "NodeProfiles.h"

#include "ComPortNames.h"
#include "IniFile.h"
#include "NodeAddress.h"

#include <QMap>
#include <QSet>

namespace NodeProfiles {

namespace {

constexpr std::int32_t MostCommands = 32;

QMap<std::uint16_t, NodeLogin>& logins()
{
    static QMap<std::uint16_t, NodeLogin> map;
    return map;
}

QMap<std::uint16_t, QStringList>& refusals()
{
    static QMap<std::uint16_t, QStringList> map;
    return map;
}

// The ports whose log-in was set since the settings file was read.
QSet<std::uint16_t>& changed()
{
    static QSet<std::uint16_t> set;
    return set;
}

QString refusalText(const QString& section, const QString& key)
{
    return QStringLiteral("The entry %1 of [%2] in the settings file holds a control "
                          "character; it is not sent to the node")
        .arg(key, section);
}

} // namespace

QStringList refusedEntries(std::uint16_t comNumber)
{
    return refusals().value(comNumber);
}

QString sectionName(std::uint16_t comNumber)
{
    return QStringLiteral("Node COM%1").arg(comNumber);
}

NodeLogin login(std::uint16_t comNumber)
{
    return logins().value(comNumber);
}

void setLogin(std::uint16_t comNumber, const NodeLogin& login)
{
    logins().insert(comNumber, login);
    refusals().remove(comNumber);
    changed().insert(comNumber);
}

void setNodeAddress(std::uint16_t comNumber, const QString& address)
{
    QMap<std::uint16_t, QString> mappings;
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n)
        mappings.insert(n, ComPortNames::devicePath(n));
    mappings.insert(comNumber, address);
    ComPortNames::setMappings(mappings);
}

void load(const TIniFile& ini)
{
    logins().clear();
    refusals().clear();
    changed().clear();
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
        const std::int32_t count =
            std::clamp(ini.ReadInteger(section, QStringLiteral("Commands"), 0), 0, MostCommands);
        for (std::int32_t i = 1; i <= count; ++i) {
            const QString key = QStringLiteral("Command%1").arg(i);
            const QByteArray command = ini.ReadString(section, key, {});
            if (command.trimmed().isEmpty())
                continue;
            if (isSendableLine(command))
                login.commands.append(command);
            else
                refused << refusalText(section, key);
        }
        if (!login.callsign.isEmpty() || !login.commands.isEmpty())
            logins().insert(n, login);
        if (!refused.isEmpty())
            refusals().insert(n, refused);
    }
}

void save(TIniFile& ini)
{
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n) {
        const QString path = ComPortNames::devicePath(n);
        if (!NodeAddress::isNodePath(path))
            continue;
        ini.WriteString(QStringLiteral("Ports"), QStringLiteral("COM%1").arg(n),
                        path.toLocal8Bit());
        const auto it = logins().constFind(n);
        if (it == logins().constEnd() || !changed().contains(n))
            continue;
        const QString section = sectionName(n);
        ini.WriteString(section, QStringLiteral("Callsign"), it->callsign);
        const auto count = std::int32_t(std::min<qsizetype>(it->commands.size(), MostCommands));
        ini.WriteInteger(section, QStringLiteral("Commands"), count);
        for (std::int32_t i = 0; i < count; ++i)
            ini.WriteString(section, QStringLiteral("Command%1").arg(i + 1), it->commands.at(i));
    }
}

} // namespace NodeProfiles
