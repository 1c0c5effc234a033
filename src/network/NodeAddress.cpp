// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeAddress.h"

#include "AsciiCase.h"

#include <QHostAddress>

namespace {

// Converts node addresses between text and their parts. parse() and problem() share one reader,
// read(), which returns the address or sets a fault that problem() turns into words. toString()
// writes what read() accepts, so a valid address survives the round trip. isNodePath() looks at
// the scheme alone.
const QString telnetScheme = QStringLiteral("telnet://");
const QString tcpScheme = QStringLiteral("tcp://");

// Spelled out as ASCII ranges because QChar's own letter test would let in letters of other
// scripts.
bool isHostNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_';
}

} // namespace

QString NodeAddress::hostAndPort() const
{
    // A colon in the host can only mean IPv6 in a parsed address; without brackets its last group
    // would run into the port. Host 2001:db8::7 with port 7300 gives [2001:db8::7]:7300.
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

namespace {

enum class Fault { None, Form, PortRange };

std::optional<NodeAddress> read(const QString& path, Fault& fault, QString& portText);

} // namespace

std::optional<NodeAddress> NodeAddress::parse(const QString& path)
{
    Fault fault = Fault::None;
    QString portText;
    return read(path, fault, portText);
}

QString NodeAddress::problem(const QString& path)
{
    Fault fault = Fault::None;
    QString portText;
    if (read(path, fault, portText))
        return {};
    // portText is quoted as typed, so an operator who entered 70000 sees that number.
    if (fault == Fault::PortRange)
        return QStringLiteral("The port %1 of the node address %2 is out of range: a port is "
                              "1 to 65535.")
            .arg(portText, path);
    return QStringLiteral("%1 is not a node address: it takes the form "
                          "telnet://HOST:PORT or tcp://HOST:PORT.")
        .arg(path);
}

namespace {

std::optional<NodeAddress> read(const QString& path, Fault& fault, QString& portText)
{
    // Preset so that each early return below reports a malformed address; only the port check and
    // the successful end change it.
    fault = Fault::Form;
    using Kind = NodeAddress::Kind;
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
    // One slash is forgiven; a second would stay in portText and fail the digit test.
    if (rest.endsWith(u'/'))
        rest.chop(1);

    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        // The bracket must be followed directly by the colon. In [2001:db8::7]:7300 close is 12,
        // so the host is the 11 characters from 1 and the port text starts at 14.
        if (close < 0 || close + 1 >= rest.size() || rest.at(close + 1) != u':')
            return std::nullopt;
        address.host = rest.mid(1, close - 1);
        QHostAddress ip;
        if (!ip.setAddress(address.host) || ip.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        portText = rest.mid(close + 2);
    } else {
        const qsizetype colon = rest.lastIndexOf(u':');
        // Covers both a missing colon (-1) and an empty host (0). IPv6 without brackets leaves
        // colons in the host and is refused by the character test below.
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
    if (address.host.isEmpty() || portText.isEmpty())
        return std::nullopt;
    for (const QChar c : portText) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    // Digits, but no port: 0, above 65535, or more digits than a port has.
    const int port = portText.size() > 5 ? 0 : portText.toInt();
    if (port < 1 || port > 65535) {
        fault = Fault::PortRange;
        return std::nullopt;
    }
    address.port = std::uint16_t(port);
    fault = Fault::None;
    return address;
}

} // namespace
