#include "NodeProfiles.h"

#include "ComPortNames.h"
#include "IniFile.h"
#include "NodeAddress.h"

#include <QMap>

namespace {

constexpr std::int32_t MostCommands = 32;

} // namespace

QString NodeProfiles::sectionName(std::uint16_t comNumber)
{
    return QStringLiteral("Node COM%1").arg(comNumber);
}

NodeLogin NodeProfiles::login(std::uint16_t comNumber) const
{
    return m_logins.value(comNumber);
}

void NodeProfiles::setLogin(std::uint16_t comNumber, const NodeLogin& login)
{
    m_logins.insert(comNumber, login);
}

void NodeProfiles::setNodeAddress(ComPortNames& names, std::uint16_t comNumber,
                                  const QString& address)
{
    QMap<std::uint16_t, QString> mappings;
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n)
        mappings.insert(n, names.devicePath(n));
    mappings.insert(comNumber, address);
    names.setMappings(mappings);
}

void NodeProfiles::load(const TIniFile& ini)
{
    m_logins.clear();
    for (std::uint16_t n = 1; n <= ComPortNames::HighestPort; ++n) {
        const QString section = sectionName(n);
        NodeLogin login;
        login.callsign = ini.ReadString(section, QStringLiteral("Callsign"), {}).trimmed();
        const std::int32_t count =
            std::clamp(ini.ReadInteger(section, QStringLiteral("Commands"), 0), 0, MostCommands);
        for (std::int32_t i = 1; i <= count; ++i) {
            const QByteArray command =
                ini.ReadString(section, QStringLiteral("Command%1").arg(i), {});
            if (!command.trimmed().isEmpty())
                login.commands.append(command);
        }
        if (!login.callsign.isEmpty() || !login.commands.isEmpty())
            m_logins.insert(n, login);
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
        if (it == m_logins.constEnd())
            continue;
        const QString section = sectionName(n);
        ini.WriteString(section, QStringLiteral("Callsign"), it->callsign);
        const auto count = std::int32_t(std::min<qsizetype>(it->commands.size(), MostCommands));
        ini.WriteInteger(section, QStringLiteral("Commands"), count);
        for (std::int32_t i = 0; i < count; ++i)
            ini.WriteString(section, QStringLiteral("Command%1").arg(i + 1), it->commands.at(i));
    }
}
