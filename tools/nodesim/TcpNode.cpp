// SPDX-License-Identifier: GPL-3.0-or-later
#include "TcpNode.h"

#include <QDateTime>
#include <QTcpServer>
#include <QTcpSocket>

namespace NodeSim {

namespace {

// The codes are kept as char so that they compare equal to bytes read from a QByteArray even where
// char is signed; an order test on such a byte needs the cast to std::uint8_t made in
// onCallerBytes().
constexpr char IAC = char(255);
constexpr char WILL = char(251);
constexpr char DO = char(253);
constexpr char SB = char(250);
constexpr char SE = char(240);
constexpr char OptEcho = 1;
constexpr char OptSga = 3;
constexpr char OptTermType = 24;
constexpr char OptWindowSize = 31;
// pump() stops filling the socket at this many queued bytes. Without it, an output that always has
// bytes due would keep that loop running and the queue growing.
constexpr qint64 MostUnsent = 64 * 1024;

} // namespace

TcpNode::TcpNode(std::vector<SessionStep> session, TcpNodeOptions options, QObject* parent)
    : QObject(parent), m_options(options),
      m_output(std::make_unique<SessionPacer>(std::move(session), options.baud, options.loop)),
      m_server(new QTcpServer(this))
{
    // Times given to m_output count from here, not from the arrival of a caller.
    m_clock.start();
    m_pump.setSingleShot(true);
    connect(&m_pump, &QTimer::timeout, this, [this] { pump(); });
    connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
}

TcpNode::~TcpNode() = default;

bool TcpNode::listen()
{
    return m_server->listen(QHostAddress::LocalHost, m_options.port);
}

std::uint16_t TcpNode::port() const
{
    return m_server->serverPort();
}

void TcpNode::stopListening()
{
    // The port must be read before close(), as a closed server reports 0. Storing it lets listen()
    // return to a port the system chose.
    m_options.port = m_server->serverPort();
    m_server->close();
}

void TcpNode::send(const QByteArray& bytes)
{
    // These bytes bypass toWire() and m_lastSent, so no NUL is added after a CR and the line
    // position of the session is unaffected.
    if (m_caller)
        m_caller->write(bytes);
}

bool TcpNode::callerLoggedIn() const
{
    return m_caller && m_loggedIn;
}

void TcpNode::dropCaller()
{
    if (m_caller)
        m_caller->disconnectFromHost();
}

bool TcpNode::sessionFinished() const
{
    // The output may be finished while bytes taken from it still wait in m_pending, as after a
    // drop.
    return m_output->finished() && m_pending.isEmpty();
}

void TcpNode::accept()
{
    while (QTcpSocket* next = m_server->nextPendingConnection()) {
        if (m_caller) { // one caller at a time
            next->write("The node is busy.\r\n");
            next->disconnectFromHost();
            connect(next, &QTcpSocket::disconnected, next, &QObject::deleteLater);
            continue;
        }
        ++m_connections;
        m_caller = next;
        m_loggedIn = !m_options.askCall;
        // Only the state of the connection is reset. m_output, m_pending and m_lastSent carry
        // over, so the session continues for the next caller; the telnet state must not, since the
        // last caller may have left in mid-command.
        m_linesThisCall = 0;
        m_callLine.clear();
        m_replies.clear();
        m_iac = m_inSub = m_subIac = false;
        m_telnetSkip = 0;
        connect(next, &QTcpSocket::readyRead, this, [this] { onCallerBytes(); });
        connect(next, &QTcpSocket::bytesWritten, this, [this] { pump(); });
        connect(next, &QTcpSocket::disconnected, this, [this, next] {
            next->deleteLater();
            if (m_caller == next)
                m_caller = nullptr;
        });
        if (m_options.telnet) {
            // The array has no terminating zero, so its length is passed explicitly.
            const char offers[] = {IAC, WILL, OptEcho,       IAC, WILL, OptSga,
                                   IAC, DO,   OptWindowSize, IAC, DO,   OptTermType};
            next->write(offers, sizeof offers);
        }
        if (m_options.askCall)
            next->write("\r\nQ9DXC-1 cluster node\r\n\r\nlogin: ");
        pump();
    }
}

void TcpNode::onCallerBytes()
{
    if (!m_caller)
        return;
    const QByteArray bytes = m_caller->readAll();
    m_received.append(bytes);
    if (onReceived)
        onReceived(bytes);
    // The caller's text, its telnet commands left out.
    QByteArray text;
    // The parser state lives in members because a command may be split between two reads. For 255
    // 251 1 'Q', 255 sets m_iac, 251 sets m_telnetSkip to 1, the 1 is skipped and only 'Q' becomes
    // text.
    for (const char c : bytes) {
        if (!m_options.telnet) {
            text.append(c);
        } else if (m_inSub) {
            if (m_subIac)
                m_inSub = c != SE;
            // A doubled IAC is data within a subnegotiation: in 255 255 240 the second 255 clears
            // the flag, so the 240 does not end it.
            m_subIac = !m_subIac && c == IAC;
        } else if (m_telnetSkip > 0) {
            --m_telnetSkip;
        } else if (m_iac) {
            // A second IAC stands for the data byte 255. Codes 251 to 254 are followed by an
            // option byte to skip; lower ones except SB are complete here.
            m_iac = false;
            if (c == IAC)
                text.append(c);
            else if (c == SB)
                m_inSub = true;
            else if (std::uint8_t(c) >= 251)
                m_telnetSkip = 1;
        } else if (c == IAC) {
            m_iac = true;
        } else {
            text.append(c);
        }
    }
    if (text.isEmpty())
        return;
    if (m_loggedIn) {
        if (!m_options.answerCommands) {
            m_caller->write(nodeEcho(text));
            return;
        }
        // Echo and answers share one queue, echo first, so that pump() can place both between
        // session lines.
        m_replies.append(nodeEcho(text));
        m_replies.append(m_commands.typed(text, QDateTime::currentDateTimeUtc()));
        pump();
        return;
    }
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            m_callLine.append(c);
            continue;
        }
        // Either CR or LF ends the line, so a bare CR LF gives two empty calls, both passed over
        // without a refusal.
        const QByteArray call = m_callLine.trimmed();
        m_callLine.clear();
        if (call.isEmpty())
            continue;
        m_logins.append(call);
        if (!m_options.expectedCall.isEmpty() &&
            call.compare(m_options.expectedCall, Qt::CaseInsensitive) != 0) {
            m_caller->write("Sorry, " + call + " is not a known call.\r\n");
            m_caller->disconnectFromHost();
            return;
        }
        m_caller->write(call + "\r\nHello " + call + ", this is Q9DXC-1\r\n");
        m_loggedIn = true;
        break; // what follows the call in the same read is typed text
    }
    pump();
}

QByteArray TcpNode::toWire(const QByteArray& bytes, int next)
{
    if (!m_options.telnet)
        return bytes;
    // A bare CR goes as CR NUL on telnet. A CR at the end of what is sent
    // now is taken as bare unless the byte known to follow it is an LF.
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes.at(i));
        const int after = i + 1 < bytes.size() ? bytes.at(i + 1) : next;
        if (bytes.at(i) == '\r' && after != '\n')
            out.append('\0');
    }
    return out;
}

void TcpNode::pump()
{
    // A socket that is closing is still m_caller until its disconnected signal, hence the state
    // check.
    if (!m_caller || !m_loggedIn || m_caller->state() != QAbstractSocket::ConnectedState)
        return;
    // One time serves the whole round, so the wait computed at the end matches what take() was
    // asked for.
    const double now = double(m_clock.nsecsElapsed()) / 1e6;
    while (m_caller->bytesToWrite() < MostUnsent) {
        if (m_pending.isEmpty() && !m_replies.isEmpty() &&
            betweenLines(m_lastSent, m_output->peek())) {
            m_caller->write(m_replies);
            m_replies.clear();
            if (m_commands.disconnected()) { // bye: the node hangs up
                // Cleared before closing, or the next caller would be hung up on after its first
                // reply.
                m_commands.reconnected();
                m_caller->disconnectFromHost();
                return;
            }
        }
        // Taking one byte at a time lets the line end be checked after each; a large piece could
        // run past it.
        if (m_pending.isEmpty()) {
            // While replies wait, the session goes on to the end of its line.
            m_pending = m_output->take(now, m_replies.isEmpty() ? 4096 : 1);
            if (!m_pending.isEmpty()) {
                m_lastSent = m_pending.back();
                // Learnt when taken rather than when written, so bytes left over by a drop are not
                // learnt twice.
                if (m_options.answerCommands)
                    m_commands.sent(m_pending, QDateTime::currentDateTimeUtc());
            }
        }
        if (m_pending.isEmpty())
            break;
        qsizetype send = m_pending.size();
        bool drop = false;
        if (m_options.dropAfterLines > 0) {
            // A CR counts as the line end. With dropAfterLines 2 and "A\r\nB\r\nC" pending, the
            // second CR is at 4, send becomes 5 and then 6 to include the LF, and "C" stays for
            // the next caller.
            for (qsizetype i = 0; i < m_pending.size(); ++i) {
                if (m_pending.at(i) != '\r')
                    continue;
                if (++m_linesThisCall < m_options.dropAfterLines)
                    continue;
                send = i + 1;
                if (send < m_pending.size() && m_pending.at(send) == '\n')
                    ++send;
                drop = true;
                break;
            }
        }
        const int next = send < m_pending.size() && !drop ? m_pending.at(send) : -1;
        m_caller->write(toWire(m_pending.left(send), next));
        m_pending.remove(0, send);
        if (drop) {
            m_caller->disconnectFromHost();
            return;
        }
    }
    const double until = m_output->msUntilNext(now);
    if (!m_pending.isEmpty() || until < 0)
        return; // bytesWritten brings the next round
    // Rounded up to whole milliseconds so the timer does not fire before the byte is due: 2.3
    // gives 3.
    m_pump.start(int(until + 0.999));
}

} // namespace NodeSim
