#include "NodeLinkStatus.h"

NodeLinkStatus& NodeLinkStatus::instance()
{
    static NodeLinkStatus status;
    return status;
}

QString NodeLinkStatus::lostText(int seconds)
{
    return QStringLiteral("Node lost - reconnecting in %1 s").arg(seconds);
}

QString NodeLinkStatus::backText()
{
    return QStringLiteral("Node back - Monitoring ON");
}

QString NodeLinkStatus::connectingText(const QString& hostAndPort)
{
    return QStringLiteral("Connecting to %1").arg(hostAndPort);
}

QString NodeLinkStatus::connectedText()
{
    return QStringLiteral("Monitoring ON");
}
