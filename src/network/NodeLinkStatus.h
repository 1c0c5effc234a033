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

    void report(const QString& text) { emit changed(text); }

signals:
    void changed(const QString& text);

private:
    NodeLinkStatus() = default;
};
