// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigFrequencyPoller.h"

#include "RigctlExchange.h"

#include <cmath>

namespace Rigctl {

// Reads a frequency by keeping at most one "f" question open on a TCP connection and parsing the
// line that answers it. The timer drives the cycle: a tick connects an unconnected socket, asks
// when no question is open, and otherwise counts the wait. Failures end in lose(), which drops the
// connection so that a later tick starts afresh. m_asked marks the open question; lines arriving
// without one are discarded.
std::optional<qint64> frequencyAnswer(QByteArrayView line)
{
    const QByteArray text = line.toByteArray().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
        ++digits;
    // No leading digit means a sign, a letter or a bare fraction. Twelve digits stay far below
    // 2^53, so the double below holds every whole Hz exactly.
    if (digits == 0 || digits > 12)
        return std::nullopt;
    if (digits < text.size()) {
        // Only a fraction may follow.
        if (text[digits] != '.')
            return std::nullopt;
        for (qsizetype i = digits + 1; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
        }
    }
    bool ok = false;
    const double hz = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Rounds to the nearest Hz: "14025000.6" gives 14025001.
    return qint64(std::llround(hz));
}

} // namespace Rigctl

RigFrequencyPoller::RigFrequencyPoller(QObject* parent) : QObject(parent)
{
    m_tick.setInterval(DefaultIntervalMs);
    connect(&m_tick, &QTimer::timeout, this, &RigFrequencyPoller::tick);
    connect(&m_socket, &QTcpSocket::connected, this, &RigFrequencyPoller::ask);
    connect(&m_socket, &QTcpSocket::readyRead, this, &RigFrequencyPoller::onReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &RigFrequencyPoller::onError);
    // A close by the peer can be reported both here and through onError; m_lostSaid keeps that to
    // one unavailable().
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] {
        if (!m_dropping)
            lose(QStringLiteral("rigctld at %1 closed the connection.").arg(where()));
    });
}

RigFrequencyPoller::~RigFrequencyPoller()
{
    // Disconnected first, since abort() can emit disconnected() at once and lose() must not run in
    // an object being destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

void RigFrequencyPoller::setEndpoint(const QString& host, quint16 port)
{
    if (host == m_host && port == m_port)
        return;
    m_host = host;
    m_port = port;
    // The next second connects to the new place.
    drop();
    // A running poller turns to the new place right away, without waiting for the interval to end.
    if (isRunning())
        tick();
}

void RigFrequencyPoller::drop()
{
    // What the socket says as it is closed here is no news.
    m_dropping = true;
    m_socket.abort();
    m_dropping = false;
    m_asked = false;
    m_input.clear();
    m_waitedIntervals = 0;
}

void RigFrequencyPoller::setInterval(int ms)
{
    // Patience is counted in intervals, so this scales the time limit too: at 500 ms, three
    // intervals are 1.5 seconds.
    m_tick.setInterval(ms);
}

void RigFrequencyPoller::start()
{
    if (isRunning())
        return;
    // A new start may report a loss again, even if the run before had already done so.
    m_lostSaid = false;
    m_tick.start();
    tick();
}

void RigFrequencyPoller::stop()
{
    // With the timer stopped isRunning() is false, which keeps ask() and lose() silent from here
    // on.
    m_tick.stop();
    drop();
    m_last.reset();
}

QString RigFrequencyPoller::where() const
{
    return Rigctl::peerName(m_host, m_port);
}

void RigFrequencyPoller::tick()
{
    switch (m_socket.state()) {
    case QAbstractSocket::UnconnectedState:
        m_waitedIntervals = 0;
        m_asked = false;
        m_input.clear();
        m_socket.connectToHost(m_host, m_port);
        return;
    case QAbstractSocket::ConnectedState:
        if (!m_asked) {
            ask();
            return;
        }
        // A question asked on one tick is given up on the third tick after it, as the count goes
        // 1, 2, 3.
        if (++m_waitedIntervals >= PatienceIntervals)
            lose(QStringLiteral("rigctld at %1 did not answer \"f\".").arg(where()));
        return;
    default: // looking the host up, connecting, closing
        if (++m_waitedIntervals >= PatienceIntervals)
            lose(QStringLiteral("No connection to rigctld at %1.").arg(where()));
        return;
    }
}

void RigFrequencyPoller::ask()
{
    // Both the connected() signal and a tick lead here; the flag stops a second question while one
    // is open, so an answer line can belong to only one.
    if (!isRunning() || m_asked)
        return;
    m_asked = true;
    m_waitedIntervals = 0;
    m_socket.write("f\n");
}

void RigFrequencyPoller::onReadyRead()
{
    // TCP may split a line: "140250" waits in m_input until "00" and the line break arrive.
    m_input += m_socket.readAll();
    qsizetype end;
    while ((end = m_input.indexOf('\n')) >= 0) {
        const QByteArray line = m_input.left(end);
        m_input.remove(0, end + 1);
        if (!m_asked)
            continue; // nothing was asked: not ours to read
        // A successful "f" answers with a value, so a report line counts as a refusal here
        // whatever its code.
        if (const std::optional<int> code = Rigctl::reportCode(line)) {
            lose(QStringLiteral("rigctld at %1 refused \"f\": %2")
                     .arg(where(), Rigctl::codeText(*code)));
            return;
        }
        const std::optional<qint64> hz = Rigctl::frequencyAnswer(line);
        if (!hz) {
            lose(QStringLiteral("rigctld at %1 answered \"f\" with no frequency.").arg(where()));
            return;
        }
        m_asked = false;
        m_waitedIntervals = 0;
        m_lostSaid = false;
        // After a loss m_last is empty and differs from any value, so the same frequency is
        // announced again. It is stored before the signal, so a slot calling lastFrequency() sees
        // the new one.
        if (m_last != *hz) {
            m_last = *hz;
            emit frequency(*hz);
        }
    }
    // Only an unfinished line is left at this point; the limit keeps a peer that sends no line
    // break from growing the buffer without end.
    if (m_input.size() > TuneExchange::MaxLineBytes)
        lose(QStringLiteral("What answers at %1 is no rigctld.").arg(where()));
}

void RigFrequencyPoller::onError(QAbstractSocket::SocketError error)
{
    if (m_dropping)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError)
        lose(QStringLiteral("rigctld at %1 closed the connection.").arg(where()));
    else if (error == QAbstractSocket::ConnectionRefusedError)
        lose(QStringLiteral("No rigctld answers at %1 (connection refused).").arg(where()));
    else
        lose(QStringLiteral("Cannot reach rigctld at %1: %2.").arg(where(), m_socket.errorString()));
}

void RigFrequencyPoller::lose(const QString& reason)
{
    // The connection is dropped; the next second tries again.
    drop();
    m_last.reset();
    // Repeated failures stay silent until an answer with a frequency clears m_lostSaid.
    if (m_lostSaid || !isRunning())
        return;
    m_lostSaid = true;
    emit unavailable(reason);
}
