#pragma once
// What a network node connection tells the operator while it runs: lost,
// reconnecting, back. The connection reports here; the main window shows the
// text in its status bar. (One port talks to a node at a time.)

#include <QObject>
#include <QString>

class NodeLinkStatus : public QObject
{
    Q_OBJECT
public:
    static NodeLinkStatus& instance();

    // "Node lost - reconnecting in N s"
    static QString lostText(int seconds);
    // "Node back - Monitoring ON"
    static QString backText();
    // "Connecting to HOST:PORT", while the first connection is being made.
    static QString connectingText(const QString& hostAndPort);
    // "Monitoring ON", once it is made.
    static QString connectedText();

    void report(const QString& text) { emit changed(text); }

signals:
    void changed(const QString& text);

private:
    NodeLinkStatus() = default;
};
