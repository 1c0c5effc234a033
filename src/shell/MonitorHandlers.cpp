// SPDX-License-Identifier: GPL-3.0-or-later
// The Monitor switch and the port's events, handed to the session; what the
// session hands on, shown in the windows and the status bar.
#include "ApdErrors.h"
#include "ComPort.h"
#include "Feature.h"
#include "Kxmemo16.h"
#include "MessageBox.h"
#include "NodeLinkStatus.h"
#include "OpenErrorText.h"
#include "SerialDevice.h"
#include "Terminal.h"
#include "Trvmain.h"

#include <QDateTime>
#include <QLabel>
#include <QScopedValueRollback>

namespace {

// The pane's line when the node is lost or back: the status text with the
// time it happened, marked as the program's own.
QByteArray paneNotice(const QString& text)
{
    return QStringLiteral("*** %1 %2")
        .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("HHmm'Z'")), text)
        .toLatin1();
}

} // namespace

void TTarvik16main::Monitor1Click()
{
    if (ApdComPort1->Open())
        Session->stop();
    else
        StartMonitoring(QStringLiteral("Port Already Open.  Select another Com port."));
    ApdTerminal1->setFocus();
}

void TTarvik16main::StartMonitoring(const QString& alreadyOpenText)
{
    try {
        Session->start();
    } catch (const EOpenComm& error) {
        MessageBox::serialPortError(this, OpenErrorText::withCause(alreadyOpenText, error));
        Session->settleOff();
    } catch (...) {
        MessageBox::serialPortError(this, QStringLiteral("Unkown Port Open Error"));
        Session->settleOff();
    }
}

void TTarvik16main::ArmLineTrigger()
{
    Session->armLineTrigger();
}

void TTarvik16main::ApdComPort1TriggerAvail(TApdComPort& cp, std::uint16_t count)
{
    Session->gather(cp, count);
}

void TTarvik16main::ApdComPort1TriggerData(TApdComPort&, std::uint16_t)
{
    Session->routeLine();
}

void TTarvik16main::ApdComPort1StreamStart(TApdComPort&)
{
    Session->restartLine();
}

void TTarvik16main::ApdComPort1DeviceLost(TApdComPort&, const QString& reason)
{
    Session->loseDevice(reason);
}

void TTarvik16main::SessionDXLine(const MonitorSession::DXLine& line)
{
    // A spot a feature holds back stays in the terminal only.
    if (line.spot) {
        bool shown = true;
        for (const Feature* feature : std::as_const(m_features))
            shown = shown && feature->showsSpot(*line.spot);
        for (Feature* feature : std::as_const(m_features))
            feature->spotSeen(*line.spot, shown);
        if (!shown)
            return;
    }
    const QScopedValueRollback<const Spot*> showing(m_spotShown,
                                                    line.spot ? &*line.spot : nullptr);
    kxDXWindow->SetDXLine(line.text);
}

void TTarvik16main::SessionAnnouncement(const QByteArray& line, bool byUserTrigger)
{
    kxMemoAnnouncements->SetDXLine(line);
    if (byUserTrigger)
        TalkLine(line);
}

QString TTarvik16main::StatusText(const MonitorSession::Status& status)
{
    using State = MonitorSession::State;
    switch (status.state) {
    case State::Off:
        return QStringLiteral("Monitoring OFF");
    case State::On:
        return QStringLiteral("Monitoring ON");
    case State::Connecting:
        return NodeLinkStatus::connectingText(status.where);
    case State::Lost:
        return NodeLinkStatus::lostText(status.retrySeconds);
    case State::Back:
        return NodeLinkStatus::backText();
    }
    return {};
}

void TTarvik16main::SessionStateChanged(const MonitorSession::Status& status)
{
    using State = MonitorSession::State;
    const QString text = StatusText(status);
    StatusLabel->setText(text);
    // The pane says once that the node is lost (not again for every try
    // that fails), and that it is back.
    if ((status.state == State::Lost && m_lastState != State::Lost) || status.state == State::Back)
        ApdTerminal1->ShowNotice(paneNotice(text));
    m_lastState = status.state;
}

void TTarvik16main::SessionDeviceLost(const QString& reason)
{
    // A device that reconnects (a network node) is lost only when it could
    // not be reached: its reason says host and port, and the operator may
    // try it again at once.
    if (Session->capabilities().reconnects) {
        if (MessageBox::retryOrCancel(this, QStringLiteral("Network Node Error"), reason))
            StartMonitoring(QStringLiteral("Port Already Open.  Select another Com port."));
        return;
    }
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
    MessageBox::serialPortError(this, QStringLiteral("The serial device %1 (COM%2) was lost%3. "
                                                     "Monitoring is off.")
                                          .arg(ApdComPort1->DevicePath(),
                                               QString::number(ApdComPort1->ComNumber()), why));
}
