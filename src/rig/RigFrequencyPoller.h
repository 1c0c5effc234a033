// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The radio's frequency, read from rigctld ("f") once a second while the
// poller runs, on a connection of its own (a tune through RigctldClient
// never waits behind it). Nothing here blocks: the connection and every
// question run from the event loop. A rigctld that is not there, goes away,
// refuses or stops answering makes the frequency unavailable (said once,
// with the reason), and the next second quietly tries again.
//
// frequency() is emitted when the first answer comes and whenever the
// radio's frequency differs from the one emitted last (also after being
// unavailable); unavailable() once each time the frequency is lost.

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

namespace Rigctl {

// The answer to "f": a line of digits, the frequency in Hz ("14025000");
// rigctld may write it with a fraction ("14025000.000000"). Anything else
// gives nothing.
std::optional<qint64> frequencyAnswer(QByteArrayView line);

} // namespace Rigctl

class RigFrequencyPoller : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultIntervalMs = 1000;
    // Seconds (intervals) a question or a connection may stay unanswered.
    static constexpr int PatienceIntervals = 3;

    explicit RigFrequencyPoller(QObject* parent = nullptr);
    ~RigFrequencyPoller() override;

    void setEndpoint(const QString& host, quint16 port);
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    void setInterval(int ms);

    // Starts asking (the first question at once); stop() closes the
    // connection and forgets the frequency.
    void start();
    void stop();
    bool isRunning() const { return m_tick.isActive(); }

    // The frequency last read, nothing while unavailable.
    std::optional<qint64> lastFrequency() const { return m_last; }

signals:
    void frequency(qint64 hz);
    void unavailable(const QString& reason);

private:
    void tick();
    void ask();
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void lose(const QString& reason);
    void drop();
    QString where() const;

    QTcpSocket m_socket;
    QTimer m_tick;
    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port = 4532;
    QByteArray m_input;
    bool m_asked = false;
    int m_waitedIntervals = 0;
    std::optional<qint64> m_last;
    bool m_lostSaid = false;
    bool m_dropping = false;
};
