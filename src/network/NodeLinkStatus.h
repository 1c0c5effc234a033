#pragma once
// What a network node connection tells the operator while it runs: lost,
// reconnecting, back. The connection reports here; the main window shows the
// text in its status bar, and writes a line in the terminal pane when the
// node is lost and when it is back. (One port talks to a node at a time.)

#include <QObject>
#include <QString>

class NodeLinkStatus : public QObject
{
    Q_OBJECT
public:
    static NodeLinkStatus& instance();

    // What the connection is doing.
    enum class Link { Connecting, Connected, Lost, Back };

    // "Node lost - reconnecting in N s"
    static QString lostText(int seconds);
    // "Node back - Monitoring ON"
    static QString backText();
    // "Connecting to HOST:PORT", while the first connection is being made.
    static QString connectingText(const QString& hostAndPort);
    // "Monitoring ON", once it is made.
    static QString connectedText();

    // Each says its text (above) with changed() and linkChanged().
    void reportConnecting(const QString& hostAndPort);
    // The first connection is made (again false), or a lost one is back.
    void reportConnected(bool again);
    // The connection is lost, or a try to reach it again failed; the next
    // try comes in `seconds`.
    void reportLost(int seconds);

signals:
    void changed(const QString& text);
    void linkChanged(NodeLinkStatus::Link link, const QString& text);

private:
    NodeLinkStatus() = default;
    void report(Link link, const QString& text);
};
