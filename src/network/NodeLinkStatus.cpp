// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeLinkStatus.h"

namespace NodeLinkStatus {

QString lostText(int seconds)
{
    return QStringLiteral("Node lost - reconnecting in %1 s").arg(seconds);
}

QString backText()
{
    return QStringLiteral("Node back - Monitoring ON");
}

QString connectingText(const QString& hostAndPort)
{
    return QStringLiteral("Connecting to %1").arg(hostAndPort);
}

QString connectedText()
{
    return QStringLiteral("Monitoring ON");
}

// Only the Connecting words use report.where, and only the Lost words use report.seconds; the
// other two kinds give fixed texts.
QString text(const LinkReport& report)
{
    switch (report.kind) {
    case LinkReport::Kind::Connecting:
        return connectingText(report.where);
    case LinkReport::Kind::Connected:
        return connectedText();
    case LinkReport::Kind::Lost:
        return lostText(report.seconds);
    case LinkReport::Kind::Back:
        return backText();
    }
    // Reached only when kind holds a value outside the four cases above; the caller then gets a
    // null string.
    return {};
}

} // namespace NodeLinkStatus
