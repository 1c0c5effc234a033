#include "NodeAddress.h"

#include "AsciiCase.h"

#include <QHostAddress>

namespace {

const QString telnetScheme = QStringLiteral("telnet://");
const QString tcpScheme = QStringLiteral("tcp://");

bool isHostNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_';
}

} // namespace

QString NodeAddress::hostAndPort() const
{
    const QString h = host.contains(u':') ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(h).arg(port);
}

QString NodeAddress::toString() const
{
    return (kind == Kind::Telnet ? telnetScheme : tcpScheme) + hostAndPort();
}

QString NodeAddress::telnetPrefix()
{
    return telnetScheme;
}

QString NodeAddress::tcpPrefix()
{
    return tcpScheme;
}

bool NodeAddress::isNodePath(const QString& path)
{
    const QString p = path.trimmed();
    return AsciiCase::startsWithIgnoringCase(p, telnetScheme) ||
           AsciiCase::startsWithIgnoringCase(p, tcpScheme);
}

std::optional<NodeAddress> NodeAddress::parse(const QString& path)
{
    QString rest = path.trimmed();
    NodeAddress address;
    if (AsciiCase::startsWithIgnoringCase(rest, telnetScheme)) {
        rest.remove(0, telnetScheme.size());
    } else if (AsciiCase::startsWithIgnoringCase(rest, tcpScheme)) {
        address.kind = Kind::Tcp;
        rest.remove(0, tcpScheme.size());
    } else {
        return std::nullopt;
    }
    if (rest.endsWith(u'/'))
        rest.chop(1);

    QString portText;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0 || close + 1 >= rest.size() || rest.at(close + 1) != u':')
            return std::nullopt;
        address.host = rest.mid(1, close - 1);
        QHostAddress ip;
        if (!ip.setAddress(address.host) || ip.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        portText = rest.mid(close + 2);
    } else {
        const qsizetype colon = rest.lastIndexOf(u':');
        if (colon <= 0)
            return std::nullopt;
        address.host = rest.left(colon);
        portText = rest.mid(colon + 1);
        for (const QChar c : address.host) {
            if (!isHostNameCharacter(c))
                return std::nullopt;
        }
        if (address.host.startsWith(u'.') || address.host.startsWith(u'-'))
            return std::nullopt;
    }
    if (address.host.isEmpty() || portText.isEmpty() || portText.size() > 5)
        return std::nullopt;
    for (const QChar c : portText) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int port = portText.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    address.port = std::uint16_t(port);
    return address;
}
