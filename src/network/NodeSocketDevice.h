// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// NodeSocketDevice: a cluster node on the network as the device under a port.
// open() takes a device path telnet://HOST:PORT or tcp://HOST:PORT and starts
// connecting; it does not wait. What the node sends is delivered through
// readAll()/readyRead with the telnet commands taken out (telnet nodes only),
// and the node's log-in prompt is answered with the port's callsign.
//
// The first connection failing (no such host, refused, no answer in time,
// or a path that is no node address)
// is reported with lost(), the text saying host, port and the system's
// reason; the device is closed then. A connection that worked and is then
// lost (the node closed it, the network failed, nothing received for 10
// minutes) is not reported with lost(): the device stays open and tries again
// after the back-off, reporting how it goes with linkChanged(). What the
// operator types before the first connection is up goes out once it is; what
// is typed while a lost node is being reached again is dropped (it would
// land at the new session's log-in prompt).
//
// While held (the port gathers a line arriving in pieces), what arrives stays
// with the system and wakes nobody; the release takes it in.
//
// A connection that then ends starts the back-off over only when it proved
// good (see ReconnectBackoff): it stayed up a minute or brought a spot (a
// line beginning "DX de "). Each end of a connection is told with
// streamEnded(), once what it brought has been announced; nothing of it (a
// half line, a telnet command cut off, held bytes) reaches the next one.
//
// A node that leaves more than MostUnsent bytes of answers unread (and
// goes on sending) counts as lost.
//
// A quiet connection is kept up with TCP keep-alive and, on a telnet node,
// with a telnet NOP after four minutes without traffic; neither reaches the
// node's command line.

#include "LoginWatcher.h"
#include "NodeAddress.h"
#include "ReconnectBackoff.h"
#include "SerialDevice.h"
#include "TelnetCodec.h"

#include <QElapsedTimer>
#include <functional>
#include <QTimer>
#include <chrono>

class DeviceFactory;
class NodeProfiles;
class QTcpSocket;

class NodeSocketDevice : public SerialDevice
{
    Q_OBJECT
public:
    struct Timing
    {
        std::chrono::milliseconds connectTimeout{20000};
        std::chrono::milliseconds silence{std::chrono::minutes(10)};
        std::chrono::milliseconds keepAlive{std::chrono::minutes(4)};
        // The back-off's waits are multiples of this (a second; tests
        // shorten it).
        std::chrono::milliseconds backoffUnit{1000};
        // The back-off's clock: how long a connection stayed up, when the
        // last attempts were made.
        ReconnectBackoff::Clock clock = ReconnectBackoff::steadyClock();
    };
    static void setTiming(const Timing& timing);

    static constexpr qint64 MostUnsent = 64 * 1024;
    static Timing timing();

    // Makes the factory's ports open this device for telnet:// and tcp://
    // paths, logging in as the profiles say (they outlive the factory).
    static void registerKinds(DeviceFactory& factory, const NodeProfiles& profiles);

    // The log-ins of the nodes come from profiles (none without them).
    explicit NodeSocketDevice(const NodeProfiles* profiles = nullptr, QObject* parent = nullptr);
    ~NodeSocketDevice() override;

    void open(const QString& path, const PortSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    QByteArray readAll() override;
    qint64 bytesAvailable() const override;
    bool write(const QByteArray& bytes) override;
    qint64 bytesToWrite() const override;
    qint64 bytesWaiting() const override;
    void setHold(bool hold) override;
    void fetchWaiting() override;
    // A node takes XOFF and XON for typed text, has no line settings, is no
    // device of this machine and is reached again when lost.
    DeviceCapabilities capabilities() const override;

    bool connected() const { return m_state == State::Connected; }

private:
    enum class State { Closed, Connecting, Connected, Waiting };
    void connectNow();
    void onConnected();
    // Takes what the socket holds; a held device only when pulling (or told).
    void onReceived(bool evenWhenHeld = false);
    void onFailure(const QString& reason);
    void send(const QByteArray& bytes);
    // Takes in what waits with the system, without announcing it.
    void pull();
    void stopReading();
    // Looks for the start of a spot line in received text.
    void watchForSpot(const QByteArray& text);
    // Reports the entries of the node's log-in the settings file holds and
    // that are not sent.
    void reportRefusedEntries(std::uint16_t comNumber);

    void report(LinkReport::Kind kind, int seconds = 0);

    const NodeProfiles* m_profiles;
    QTcpSocket* m_socket = nullptr;
    NodeAddress m_address;
    State m_state = State::Closed;
    bool m_everConnected = false;
    bool m_held = false;
    bool m_pulling = false;
    bool m_placeholder = false; // a byte of ours in the socket's buffer
    Telnet::Decoder m_telnet;
    LoginWatcher m_login;
    ReconnectBackoff m_backoff;
    QByteArray m_received; // text for readAll()
    QByteArray m_typed;    // typed before the first connection
    QTimer m_connectTimer;
    QTimer m_silenceTimer;
    QTimer m_keepAliveTimer;
    QTimer m_retryTimer;
    QElapsedTimer m_clock;
    // The start of the line being received, while it may still be "DX de ".
    QByteArray m_lineHead;
    bool m_lineHeadOpen = true;
    bool m_spotSeen = false; // this connection brought a spot
};
