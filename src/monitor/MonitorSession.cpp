// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorSession.h"

#include "ComPort.h"
#include "LineRouter.h"
#include "SerialDevice.h"

// Turns the events of one port into signals. The handlers are bound at construction: gather()
// fills LineBuffer, and the carriage return trigger calls routeLine(), which sends the line on and
// empties the buffer. routeLine() takes its text from the buffer alone, so gather() must have run
// first for the same bytes. Status goes another way: start(), stop(), a lost device and link
// reports end in setStatus().
MonitorSession::MonitorSession(QObject* parent) : QObject(parent), m_port(new TApdComPort(this))
{
    m_port->SetDeviceFactory(&m_devices);
    m_port->SetPortNames(&m_names);
    bindPort();
}

MonitorSession::MonitorSession(std::unique_ptr<SerialDevice> device, QObject* parent)
    : QObject(parent), m_port(new TApdComPort(std::move(device), this))
{
    m_port->SetPortNames(&m_names);
    bindPort();
}

// As a child object the port would otherwise be deleted by the QObject base destructor, after
// m_names and m_devices, whose addresses it was given, are gone.
MonitorSession::~MonitorSession()
{
    // The port goes before the factory its device came from.
    delete m_port;
}

void MonitorSession::bindPort()
{
    m_port->SetOnTriggerAvail([this](TApdComPort& cp, std::uint16_t count) { gather(cp, count); });
    m_port->SetOnTriggerData([this](TApdComPort&, std::uint16_t) { routeLine(); });
    m_port->SetOnDeviceLost([this](TApdComPort&, const QString& reason) { loseDevice(reason); });
    m_port->SetOnStreamStart([this](TApdComPort&) { restartLine(); });
    connect(m_port, &TApdComPort::linkChanged, this, &MonitorSession::followLink);
}

DeviceCapabilities MonitorSession::capabilities() const
{
    return m_port->Capabilities();
}

void MonitorSession::start()
{
    m_port->SetOpen(true);
    armLineTrigger();
    setStatus({State::On, 0, {}});
}

void MonitorSession::stop()
{
    m_port->SetOpen(false);
    setStatus({});
}

void MonitorSession::settleOff()
{
    setStatus({});
}

void MonitorSession::closeForChange()
{
    m_port->SetOpen(false);
}

bool MonitorSession::running() const
{
    return m_port->Open();
}

void MonitorSession::armLineTrigger()
{
    if (LineTriggerArmed)
        return;
    m_port->AddDataTrigger(QByteArray("\r"), true);
    // Set after the call, so that a throw leaves the trigger to be armed by the next start().
    LineTriggerArmed = true;
}

void MonitorSession::gather(TApdComPort& cp, std::uint16_t count)
{
    for (const char c : cp.GetBlock(count))
        LineBuffer.append(c); // beyond 255 characters the rest of the line is dropped
}

void MonitorSession::routeLine()
{
    const LineRouter::Route route =
        LineRouter::route(LineBuffer.bytes(), UserTriggerString.bytes());
    if (route.window == LineRouter::Window::DX) {
        DXWorkingString = route.cut;
        // The spot is read from the ShortString rather than from the cut, so text and spot
        // describe the same bytes.
        DXLine line{ShortString(LineRouter::TrimLine(DXWorkingString.bytes())), std::nullopt};
        line.spot = SpotReader::read(line.text.bytes());
        emit dxLine(line);
    } else if (route.window == LineRouter::Window::Announcements) {
        AnnouncementWorkingString = route.cut;
        emit announcement(LineRouter::TrimLine(AnnouncementWorkingString.bytes()),
                          route.byUserTrigger);
    }
    // A receiver that failed to take the line has thrown past this.
    LineBuffer.clear();
}

void MonitorSession::restartLine()
{
    // The first line of the new bytes must not be read as the continuation
    // of the old one.
    LineBuffer.clear();
}

void MonitorSession::loseDevice(const QString& reason)
{
    // Off is set before the signal: a receiver may call start() from deviceLost(), and its On must
    // stand.
    setStatus({});
    emit deviceLost(reason);
}

void MonitorSession::followLink(const LinkReport& report)
{
    switch (report.kind) {
    case LinkReport::Kind::Connecting:
        setStatus({State::Connecting, 0, report.where});
        break;
    case LinkReport::Kind::Connected:
        setStatus({State::On, 0, {}});
        break;
    case LinkReport::Kind::Lost:
        setStatus({State::Lost, report.seconds, {}});
        break;
    case LinkReport::Kind::Back:
        setStatus({State::Back, 0, {}});
        break;
    }
}

void MonitorSession::setStatus(const Status& status)
{
    // Lost with 5 seconds followed by Lost with 4 is emitted; a repeated On is not, as when
    // start() and a Connected report both set it.
    if (status == m_status)
        return;
    m_status = status;
    emit stateChanged(m_status);
}
