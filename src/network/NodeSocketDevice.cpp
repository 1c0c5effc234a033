// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeSocketDevice.h"

#include "DeviceFactory.h"
#include "NodeProfiles.h"

#include <QTcpSocket>

#include <stdexcept>

namespace {

// One timing shared by all devices. The intervals are looked up whenever a timer starts, so a
// change leaves running timers alone; the back-off's clock is taken at open().
NodeSocketDevice::Timing& sharedTiming()
{
    static NodeSocketDevice::Timing timing;
    return timing;
}

// A telnet NOP: the node's telnet layer drops it, its command line never sees it.
const QByteArray keepAliveBytes = QByteArray(1, char(Telnet::IAC)) + char(Telnet::NOP);

} // namespace

void NodeSocketDevice::setTiming(const Timing& timing)
{
    sharedTiming() = timing;
}

NodeSocketDevice::Timing NodeSocketDevice::timing()
{
    return sharedTiming();
}

void NodeSocketDevice::registerKinds(DeviceFactory& factory, const NodeProfiles& profiles)
{
    // The factory's function keeps a reference to the profiles and each device a pointer, so the
    // profiles must outlive both.
    for (const QString& scheme : {NodeAddress::telnetPrefix(), NodeAddress::tcpPrefix()})
        factory.registerKind(scheme,
                             [&profiles] { return std::make_unique<NodeSocketDevice>(&profiles); });
}

NodeSocketDevice::NodeSocketDevice(const NodeProfiles* profiles, QObject* parent)
    : SerialDevice(parent), m_profiles(profiles), m_socket(new QTcpSocket(this))
{
    m_clock.start();
    // Each timer fires once per start, and starting one that runs begins its interval anew;
    // onReceived() relies on this to push the silence limit back.
    for (QTimer* timer : {&m_connectTimer, &m_silenceTimer, &m_keepAliveTimer, &m_retryTimer})
        timer->setSingleShot(true);
    connect(m_socket, &QTcpSocket::connected, this, [this] { onConnected(); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReceived(); });
    // The last bytes are taken in, even while held, before onFailure() leaves the Connected state,
    // because onReceived() ignores the socket in other states. When an error has already been
    // handled, both calls return at once.
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        onReceived(true);
        onFailure(QStringLiteral("the node closed the connection"));
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // Looking for waiting bytes (pull) finding none is no failure.
        if (error == QAbstractSocket::SocketTimeoutError)
            return;
        onReceived(true);
        onFailure(m_socket->errorString());
    });
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] { onFailure(QStringLiteral("no answer in time")); });
    connect(&m_silenceTimer, &QTimer::timeout, this,
            [this] { onFailure(QStringLiteral("nothing received for too long")); });
    // The NOP goes straight to the socket, since send() would treat it as typed text. On a plain
    // TCP node nothing is written and only the timer starts again.
    connect(&m_keepAliveTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::Connected)
            return;
        if (m_address.kind == NodeAddress::Kind::Telnet)
            m_socket->write(keepAliveBytes);
        m_keepAliveTimer.start(sharedTiming().keepAlive);
    });
    // Only retries are counted towards the limit of attempts; the first connection, made from
    // open(), is not.
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        m_backoff.attempting();
        connectNow();
    });
}

NodeSocketDevice::~NodeSocketDevice()
{
    // The handlers are cut off first: abort() could otherwise signal into a device that is being
    // destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

void NodeSocketDevice::open(const QString& path, const PortSettings& settings)
{
    close();
    const auto address = NodeAddress::parse(path);
    if (!address) {
        // Said like a failed connection, with the address as it stands.
        m_state = State::Connecting;
        const QString text = NodeAddress::problem(path);
        // Put off to the event loop so that open() returns before lost() is emitted. Until then
        // the state is Connecting and isOpen() is true; a close() in between leaves nothing to
        // report.
        QTimer::singleShot(0, this, [this, text] {
            if (m_state != State::Connecting)
                return;
            close();
            emit lost(text);
        });
        return;
    }
    m_address = *address;
    m_login = LoginWatcher(m_profiles ? m_profiles->login(settings.ComNumber) : NodeLogin{});
    reportRefusedEntries(settings.ComNumber);
    m_backoff = ReconnectBackoff(std::random_device{}(), sharedTiming().clock);
    // While this is false, onFailure() closes the device instead of retrying, and write() keeps
    // what is typed.
    m_everConnected = false;
    connectNow();
    // Said once the command that opened the port has shown its own text; a
    // node on this machine may have answered by then.
    QTimer::singleShot(0, this, [this] {
        if (m_state == State::Connecting && !m_everConnected)
            report(LinkReport::Kind::Connecting);
    });
}

// Used for the first attempt and for each retry. It clears the telnet decoder, the unread text and
// the spot search, but keeps m_typed and the hold, which onConnected() applies to the new
// connection.
void NodeSocketDevice::connectNow()
{
    m_state = State::Connecting;
    // Nothing of the connection before reaches this one.
    m_telnet.reset();
    m_socket->abort();
    m_placeholder = false;
    m_received.clear();
    m_lineHead.clear();
    m_lineHeadOpen = true;
    m_spotSeen = false;
    m_connectTimer.start(sharedTiming().connectTimeout);
    m_socket->connectToHost(m_address.host, m_address.port);
}

void NodeSocketDevice::onConnected()
{
    if (m_state != State::Connecting)
        return;
    m_connectTimer.stop();
    m_state = State::Connected;
    m_placeholder = false;
    // Size 0 means no limit; it lifts the one-byte limit that stopReading() may have left from an
    // earlier connection.
    m_socket->setReadBufferSize(0);
    if (m_held)
        stopReading();
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_login.connected(m_clock.elapsed());
    m_backoff.connected();
    m_silenceTimer.start(sharedTiming().silence);
    m_keepAliveTimer.start(sharedTiming().keepAlive);
    // Noted before the flag is set: the first connection is reported as Connected, later ones as
    // Back.
    const bool again = m_everConnected;
    m_everConnected = true;
    if (!m_typed.isEmpty())
        send(std::exchange(m_typed, {}));
    report(again ? LinkReport::Kind::Back : LinkReport::Kind::Connected);
}

// Path of all received bytes: telnet commands are taken out and answered, the log-in watcher sees
// the remaining text, then the text is stored for readAll(). During pull() it is stored without
// readyRead().
void NodeSocketDevice::onReceived(bool evenWhenHeld)
{
    if (m_state != State::Connected)
        return;
    // Held: the socket's buffer is kept full, so it stops reading.
    if (m_held && !m_pulling && !evenWhenHeld)
        return;
    // ungetChar() put our byte at the front of the buffer, so it must come off before readAll(),
    // or it would be delivered as node text.
    if (std::exchange(m_placeholder, false)) {
        char placeholder = 0;
        m_socket->getChar(&placeholder);
    }
    const QByteArray raw = m_socket->readAll();
    if (raw.isEmpty())
        return;
    // Any bytes count as a sign of life, even a read holding only telnet commands and no text.
    m_silenceTimer.start(sharedTiming().silence);
    m_keepAliveTimer.start(sharedTiming().keepAlive);
    QByteArray text = raw;
    if (m_address.kind == NodeAddress::Kind::Telnet) {
        text = m_telnet.decode(raw);
        const QByteArray replies = m_telnet.takeReplies();
        if (!replies.isEmpty())
            m_socket->write(replies);
    }
    const QByteArray answer = m_login.received(text, m_clock.elapsed());
    if (!answer.isEmpty())
        send(answer);
    if (!text.isEmpty()) {
        watchForSpot(text);
        m_received.append(text);
        if (!m_pulling)
            emit readyRead();
    }
    // A node that reads nothing while it keeps asking for answers would
    // have them pile up here without end.
    if (m_state == State::Connected && m_socket->bytesToWrite() > MostUnsent)
        onFailure(QStringLiteral("the node takes nothing of what is sent to it"));
}

qint64 NodeSocketDevice::bytesWaiting() const
{
    // What the socket holds and what the system holds for it.
    if (m_state != State::Connected)
        return 0;
    // Our own placeholder byte is not counted: a held socket with nothing else in its buffer gives
    // 1 - 1 = 0.
    return m_socket->bytesAvailable() - (m_placeholder ? 1 : 0);
}

void NodeSocketDevice::setHold(bool hold)
{
    // Without this, a repeated hold would push a second placeholder byte, and onReceived() removes
    // only one.
    if (hold == m_held)
        return;
    m_held = hold;
    // Without a connection the hold is only remembered; onConnected() applies it.
    if (m_state != State::Connected)
        return;
    if (hold)
        stopReading();
    else
        pull();
}

// The socket reads from the system only while its buffer has room: a buffer
// of one byte holding one byte of our own stops it, with no wake-up.
void NodeSocketDevice::stopReading()
{
    m_socket->ungetChar('\0');
    m_placeholder = true;
    m_socket->setReadBufferSize(1);
}

void NodeSocketDevice::fetchWaiting()
{
    if (m_state == State::Connected)
        pull();
}

// Lifts the buffer limit, takes what is already buffered, then lets the socket read until nothing
// more waits. Each successful wait emits the socket's readyRead, which runs onReceived();
// m_pulling lets it past the hold and keeps it from announcing the text. A device still held stops
// reading again afterwards.
void NodeSocketDevice::pull()
{
    m_pulling = true;
    m_socket->setReadBufferSize(0);
    onReceived();
    while (m_state == State::Connected && m_socket->waitForReadyRead(0)) {
    }
    m_pulling = false;
    if (m_held && m_state == State::Connected)
        stopReading();
}

// Every kind of failure ends here. Before the first success the device closes and emits lost();
// afterwards it waits and retries. The state changes before abort() is called, so a signal raised
// by the abort finds nothing to do.
void NodeSocketDevice::onFailure(const QString& reason)
{
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    m_connectTimer.stop();
    m_silenceTimer.stop();
    m_keepAliveTimer.stop();
    if (!m_everConnected) {
        const QString text = QStringLiteral("Cannot connect to the node %1 port %2: %3.")
                                 .arg(m_address.host)
                                 .arg(m_address.port)
                                 .arg(reason);
        close();
        emit lost(text);
        return;
    }
    m_state = State::Waiting;
    m_socket->abort();
    m_placeholder = false;
    // Asked before take(), which moves the back-off on to its next wait.
    const std::chrono::milliseconds nominal = m_backoff.nextNominal();
    const auto wait = m_backoff.take();
    // With the usual unit of 1000 the wait is unchanged; a unit of 10 turns 2000 ms into 20 ms.
    m_retryTimer.start(wait * sharedTiming().backoffUnit.count() / 1000);
    // The nominal wait, unless the limit of attempts made it longer.
    const auto said =
        wait > nominal + nominal / 10 ? (wait.count() + 999) / 1000 : nominal.count() / 1000;
    report(LinkReport::Kind::Lost, int(said));
    emit streamEnded();
}

// The line head is kept between calls, so a spot split over two reads, "DX" and then " de ", is
// still found. The first character that does not fit ends the search until the next CR or LF.
void NodeSocketDevice::watchForSpot(const QByteArray& text)
{
    static const QByteArray spotStart = QByteArrayLiteral("DX de ");
    if (m_spotSeen)
        return;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            m_lineHead.clear();
            m_lineHeadOpen = true;
            continue;
        }
        if (!m_lineHeadOpen)
            continue;
        m_lineHead.append(c);
        if (!spotStart.startsWith(m_lineHead)) {
            m_lineHeadOpen = false;
        } else if (m_lineHead.size() == spotStart.size()) {
            m_spotSeen = true;
            m_backoff.proven();
            return;
        }
    }
}

void NodeSocketDevice::reportRefusedEntries(std::uint16_t comNumber)
{
    const QStringList refused = m_profiles ? m_profiles->refusedEntries(comNumber) : QStringList();
    if (refused.isEmpty())
        return;
    // Once the command that opened the port has shown its own text.
    QTimer::singleShot(0, this, [this, refused] {
        for (const QString& text : refused)
            reportError(errorSink(), std::runtime_error(text.toStdString()));
    });
}

void NodeSocketDevice::report(LinkReport::Kind kind, int seconds)
{
    emit linkChanged({kind, seconds, m_address.hostAndPort()});
}

DeviceCapabilities NodeSocketDevice::capabilities() const
{
    DeviceCapabilities can;
    can.holdsFarEnd = false;
    can.reconnects = true;
    can.lineSettings = false;
    can.systemDevice = false;
    return can;
}

// Emits nothing itself. The state is set first so that handlers run by abort() return at once, and
// the hold is dropped, so the next open() starts unheld.
void NodeSocketDevice::close()
{
    m_state = State::Closed;
    m_held = false;
    m_placeholder = false;
    for (QTimer* timer : {&m_connectTimer, &m_silenceTimer, &m_keepAliveTimer, &m_retryTimer})
        timer->stop();
    m_socket->abort();
    m_received.clear();
    m_typed.clear();
}

bool NodeSocketDevice::isOpen() const
{
    // Also true while waiting to retry, so a lost node does not make the port look closed.
    return m_state != State::Closed;
}

QByteArray NodeSocketDevice::readAll()
{
    return std::exchange(m_received, {});
}

qint64 NodeSocketDevice::bytesAvailable() const
{
    return m_received.size();
}

// False only when closed; true does not mean sent, as the bytes may be kept or dropped.
bool NodeSocketDevice::write(const QByteArray& bytes)
{
    if (m_state == State::Closed)
        return false;
    if (m_state != State::Connected) {
        // Typed while the node is being reached for the first time, it goes
        // out once connected; typed while the node is lost it would reach a
        // new session's log-in prompt, so it is dropped.
        if (!m_everConnected)
            m_typed.append(bytes);
        return true;
    }
    send(bytes);
    return true;
}

// For text only: telnet replies and the NOP are commands and are written to the socket directly,
// without this escaping.
void NodeSocketDevice::send(const QByteArray& bytes)
{
    m_socket->write(m_address.kind == NodeAddress::Kind::Telnet ? Telnet::escapeTyped(bytes)
                                                                : bytes);
}

qint64 NodeSocketDevice::bytesToWrite() const
{
    // Includes text kept for the first connection, which the socket has not been given yet.
    return m_socket->bytesToWrite() + m_typed.size();
}
