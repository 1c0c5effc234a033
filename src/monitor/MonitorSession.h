// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MonitorSession: one source of cluster traffic followed by the program. It
// owns the port (and so its device), the line trigger, the line being
// gathered and the routing of each gathered line, and says what happens
// through its signals; it shows nothing itself. Several can exist at once.
//
//  - Received bytes are gathered into LineBuffer (255 characters at most,
//    the rest of a longer line dropped); at each carriage return the line is
//    routed (LineRouter) and LineBuffer starts again. A line whose receiver
//    throws stays gathered: the next line event finds it again. When the
//    received bytes start afresh (the port opens, a node's new connection)
//    the unfinished line is dropped.
//  - A DX line is read once into a Spot (nothing when it is no spot) and
//    handed on with its trimmed text: dxLine(). An announcement goes out
//    trimmed, saying whether the user trigger found it: announcement().
//  - The state: Off until start(), On once the port is open; a device that
//    reconnects (a network node) moves it through Connecting, Lost (with the
//    seconds to the next try) and Back. stop() and the loss of the device
//    make it Off; deviceLost() follows the loss.
//  - What differs between kinds of device is asked of the device
//    (capabilities()), never read from the path.

#include "ComPortNames.h"
#include "DeviceFactory.h"
#include "ShortString.h"
#include "Spot.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TApdComPort;
struct LinkReport;

class MonitorSession : public QObject
{
    Q_OBJECT
public:
    enum class State { Off, Connecting, On, Lost, Back };

    struct Status
    {
        State state = State::Off;
        int retrySeconds = 0; // Lost: the seconds to the next try
        QString where;        // Connecting: HOST:PORT
        friend bool operator==(const Status&, const Status&) = default;
    };

    // A DX line as routed: its text, trimmed, and the spot read from it.
    struct DXLine
    {
        ShortString text;
        std::optional<Spot> spot;
    };

    // A session whose port opens the device its factory gives for the path.
    explicit MonitorSession(QObject* parent = nullptr);
    // A session whose port has this device for every path.
    explicit MonitorSession(std::unique_ptr<SerialDevice> device, QObject* parent = nullptr);
    ~MonitorSession() override;

    TApdComPort& port() const { return *m_port; }
    // The kinds of device the port opens; register a transport here.
    DeviceFactory& devices() { return m_devices; }
    // Which device each COM number is, for the port.
    ComPortNames& portNames() { return m_names; }
    DeviceCapabilities capabilities() const;

    // The line being gathered, whether the line trigger is armed, the cut of
    // the last DX line and of the last announcement, and the operator's own
    // marker of announcements.
    ShortString LineBuffer;
    bool LineTriggerArmed = false;
    ShortString DXWorkingString;
    ShortString AnnouncementWorkingString;
    ShortString UserTriggerString{"Q9XQZ de"};

    // Opens the port (a port open already stays so) and arms the line
    // trigger; the state is On then. Throws what opening throws (a kind of
    // EOpenComm when the device cannot be had); the port is closed then and
    // the state stays as it was until stop().
    void start();
    // Closes the port; the state is Off.
    void stop();
    // The state is Off, the port left as it is: after start() failed (a
    // port that did open stays open).
    void settleOff();
    // Closes the port for a change of its settings that start() follows at
    // once; the state stays.
    void closeForChange();
    bool running() const;
    // Arms the line trigger on the port, once in the session's life.
    void armLineTrigger();

    Status status() const { return m_status; }

    // The port's events. The session binds its port to them; an owner that
    // binds handlers of its own in their place calls these from them.
    void gather(TApdComPort& cp, std::uint16_t count);
    void routeLine();
    // Received bytes start afresh (the port opened, a node connected
    // again): the unfinished line of the bytes before is dropped.
    void restartLine();
    void loseDevice(const QString& reason);

signals:
    void dxLine(const MonitorSession::DXLine& line);
    // `byUserTrigger`: the operator's own marker sent it there (talk to
    // the operator).
    void announcement(const QByteArray& line, bool byUserTrigger);
    void stateChanged(const MonitorSession::Status& status);
    // The device went away; the state is Off already. `reason` is the
    // device's word for it (a node that could not be reached says host and
    // port).
    void deviceLost(const QString& reason);

private:
    void bindPort();
    void followLink(const LinkReport& report);
    void setStatus(const Status& status);

    DeviceFactory m_devices;
    ComPortNames m_names;
    TApdComPort* m_port;
    Status m_status;
};
