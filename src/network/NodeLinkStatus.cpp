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

void NodeLinkStatus::reportConnecting(const QString& hostAndPort)
{
    report(Link::Connecting, connectingText(hostAndPort));
}

void NodeLinkStatus::reportConnected(bool again)
{
    report(again ? Link::Back : Link::Connected, again ? backText() : connectedText());
}

void NodeLinkStatus::reportLost(int seconds)
{
    report(Link::Lost, lostText(seconds));
}

void NodeLinkStatus::report(Link link, const QString& text)
{
    emit changed(text);
    emit linkChanged(link, text);
}
