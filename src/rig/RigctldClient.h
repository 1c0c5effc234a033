// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The connection to rigctld: one TCP connection, kept open between tunes as
// programs that share a radio do, and never waited on: every step runs from
// the event loop with a time limit. A tune asked for while another runs
// takes its place once it ends (only the newest waits).

#include "RigctlExchange.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <optional>

class RigctldClient : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 4532;
    static constexpr int DefaultTimeoutMs = 3000;

    explicit RigctldClient(QObject* parent = nullptr);
    // Drops a tuning under way without a word: the socket closing as the
    // client goes must not reach the exchange, which goes first.
    ~RigctldClient() override;

    void setEndpoint(const QString& host, quint16 port);
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // Sets the radio to hz and the rigctld mode (empty: the mode stays).
    void tune(qint64 hz, const QByteArray& mode);
    bool isBusy() const { return bool(m_exchange); }

signals:
    void tuned(qint64 hz, const QByteArray& mode);
    void failed(const QString& message);

private:
    void onConnected();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onDisconnected();
    void onTimeout();
    void handle(const TuneExchange::Step& step);
    void fail(const QString& message);
    void startNext();
    QString where() const;

    QTcpSocket m_socket;
    QTimer m_timer;
    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port = DefaultPort;
    int m_timeoutMs = DefaultTimeoutMs;
    QString m_connectedTo; // host:port of the open connection
    std::unique_ptr<TuneExchange> m_exchange;
    std::optional<std::pair<qint64, QByteArray>> m_next;
};
