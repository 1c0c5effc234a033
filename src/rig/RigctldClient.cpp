// SPDX-License-Identifier: GPL-3.0-or-later
#include "RigctldClient.h"

// Runs one tune at a time over a TCP socket. tune() creates a TuneExchange, the signals of the
// socket and the timer drive it, and handle() acts on each Step it gives back by writing a
// command, waiting or ending the tune. A tune that succeeds ends in the Done case and one that
// fails ends in fail(); both stop the timer, drop the exchange, emit a signal and call
// startNext(). The state they share is m_exchange: null means idle, and the slots then ignore what
// the socket or timer reports.
RigctldClient::RigctldClient(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &RigctldClient::onTimeout);
    connect(&m_socket, &QTcpSocket::connected, this, &RigctldClient::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &RigctldClient::onReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &RigctldClient::onError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &RigctldClient::onDisconnected);
}

RigctldClient::~RigctldClient()
{
    m_socket.disconnect(this);
    m_timer.stop();
    m_socket.abort();
}

void RigctldClient::setEndpoint(const QString& host, quint16 port)
{
    if (host == m_host && port == m_port)
        return;
    m_host = host;
    m_port = port;
    // A running tune keeps its socket. Its m_connectedTo then differs from where(), so the next
    // tune() reconnects.
    if (!m_exchange)
        m_socket.abort(); // the next tune connects to the new place
}

QString RigctldClient::where() const
{
    return Rigctl::peerName(m_host, m_port);
}

void RigctldClient::tune(qint64 hz, const QByteArray& mode)
{
    if (m_exchange) {
        m_next = std::make_pair(hz, mode);
        return;
    }
    // A connection made to an address since changed is not the one wanted.
    const bool connected =
        m_socket.state() == QAbstractSocket::ConnectedState && m_connectedTo == where();
    if (!connected)
        m_socket.abort(); // before the exchange exists: its end is no failure
    m_exchange = std::make_unique<TuneExchange>(hz, mode);
    // Covers the time to connect; each command sent later starts the full time again.
    m_timer.start(m_timeoutMs);
    if (connected) {
        handle(m_exchange->start());
    } else {
        m_connectedTo = where();
        m_socket.connectToHost(m_host, m_port);
    }
}

void RigctldClient::onConnected()
{
    if (m_exchange)
        handle(m_exchange->start());
}

void RigctldClient::onReadyRead()
{
    // Read even when idle, so that stray bytes are not taken for the answer to a later tune.
    const QByteArray bytes = m_socket.readAll();
    if (m_exchange)
        handle(m_exchange->received(bytes));
}

void RigctldClient::handle(const TuneExchange::Step& step)
{
    switch (step.kind) {
    case TuneExchange::Step::Wait:
        return;
    case TuneExchange::Step::Send:
        m_timer.start(m_timeoutMs);
        m_socket.write(step.bytes);
        return;
    case TuneExchange::Step::Done: {
        const qint64 hz = m_exchange->hz();
        const QByteArray mode = m_exchange->mode();
        m_timer.stop();
        // Cleared before the signal, so a slot finds isBusy() false and can call tune() itself.
        m_exchange.reset();
        emit tuned(hz, mode);
        startNext();
        return;
    }
    case TuneExchange::Step::Failed:
        fail(QStringLiteral("rigctld at %1 %2").arg(where(), step.message));
        return;
    }
}

void RigctldClient::onError(QAbstractSocket::SocketError error)
{
    if (!m_exchange)
        return; // an idle connection that went away: the next tune reconnects
    if (error == QAbstractSocket::ConnectionRefusedError) {
        fail(QStringLiteral("No rigctld answers at %1 (connection refused). Start rigctld, "
                            "or set its address under Spots, Radio and Country.")
                 .arg(where()));
    } else if (error == QAbstractSocket::RemoteHostClosedError) {
        // fail() clears the exchange, so the disconnected signal that follows reports nothing
        // more.
        onDisconnected();
    } else {
        fail(
            QStringLiteral("Cannot reach rigctld at %1: %2.").arg(where(), m_socket.errorString()));
    }
}

void RigctldClient::onDisconnected()
{
    if (m_exchange)
        fail(
            QStringLiteral("rigctld at %1 closed the connection before it answered.").arg(where()));
}

void RigctldClient::onTimeout()
{
    if (!m_exchange)
        return;
    const bool connected = m_socket.state() == QAbstractSocket::ConnectedState;
    // Dividing by 1000.0 keeps the fraction: 2500 ms reads as 2.5 s.
    const double seconds = m_timeoutMs / 1000.0;
    const QString command = QString::fromLatin1(m_exchange->pendingCommand());
    const QString noise = m_exchange->noiseSummary();
    if (!connected)
        fail(QStringLiteral("No connection to rigctld at %1 within %2 s.")
                 .arg(where())
                 .arg(seconds));
    else if (noise.isEmpty())
        fail(QStringLiteral("rigctld at %1 did not answer \"%2\" within %3 s.")
                 .arg(where(), command)
                 .arg(seconds));
    else
        fail(QStringLiteral("rigctld at %1 sent no answer to \"%2\" within %3 s, only %4.")
                 .arg(where(), command)
                 .arg(seconds)
                 .arg(noise));
}

void RigctldClient::fail(const QString& message)
{
    m_timer.stop();
    // Must come before abort(), whose disconnected signal would otherwise lead through
    // onDisconnected() back into fail().
    m_exchange.reset();
    // A connection in an unknown state is not reused.
    m_socket.abort();
    emit failed(message);
    startNext();
}

void RigctldClient::startNext()
{
    if (!m_next)
        return;
    const auto [hz, mode] = *m_next;
    m_next.reset();
    // Starts from the event loop, after the current slot has returned. With this as context, the
    // call is dropped if the client is destroyed first.
    QTimer::singleShot(0, this, [this, hz = hz, mode = mode] { tune(hz, mode); });
}
