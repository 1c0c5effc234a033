// The Monitor switch, the capture of received bytes into LineBuffer and the
// routing of each gathered line: handlers of the main window.
#include "ApdErrors.h"
#include "ComPort.h"
#include "Kxmemo16.h"
#include "LineRouter.h"
#include "MessageBox.h"
#include "SpotFeatures.h"
#include "OpenErrorText.h"
#include "NodeAddress.h"
#include "Terminal.h"
#include "Trvmain.h"

#include <QLabel>

void TTarvik16main::Monitor1Click()
{
    if (ApdComPort1->Open()) {
        ApdComPort1->SetOpen(false);
        StatusLabel->setText(QStringLiteral("Monitoring OFF"));
    } else {
        StartMonitoring(QStringLiteral("Port Already Open.  Select another Com port."));
    }
    ApdTerminal1->setFocus();
}

void TTarvik16main::StartMonitoring(const QString& alreadyOpenText)
{
    try {
        ApdComPort1->SetOpen(true);
        ArmLineTrigger();
        StatusLabel->setText(QStringLiteral("Monitoring ON"));
    } catch (const EOpenComm& error) {
        MessageBox::serialPortError(this, OpenErrorText::withCause(alreadyOpenText, error));
        StatusLabel->setText(QStringLiteral("Monitoring OFF"));
    } catch (...) {
        MessageBox::serialPortError(this, QStringLiteral("Unkown Port Open Error"));
        StatusLabel->setText(QStringLiteral("Monitoring OFF"));
    }
}

void TTarvik16main::ArmLineTrigger()
{
    if (LineTriggerArmed)
        return;
    ApdComPort1->AddDataTrigger(QByteArray("\r"), true);
    LineTriggerArmed = true;
}

void TTarvik16main::ApdComPort1TriggerAvail(TApdComPort& cp, std::uint16_t count)
{
    for (std::uint16_t i = 0; i < count; ++i) {
        char c = 0;
        try {
            c = cp.GetChar();
        } catch (const EAPDException&) {
            // Cannot happen within an event's bytes; a failed read adds nothing.
            continue;
        }
        LineBuffer.append(c); // beyond 255 characters the rest of the line is dropped
    }
}

void TTarvik16main::ApdComPort1TriggerData(TApdComPort&, std::uint16_t)
{
    const LineRouter::Route route =
        LineRouter::route(LineBuffer.bytes(), UserTriggerString.bytes());
    if (route.window == LineRouter::Window::DX) {
        DXWorkingString = route.cut;
        const ShortString line(LineRouter::TrimLine(DXWorkingString.bytes()));
        // A spot the band and mode filter holds back stays in the terminal only.
        if (!Spots || Spots->takeDXLine(line.bytes()))
            kxDXWindow->SetDXLine(line);
    } else if (route.window == LineRouter::Window::Announcements) {
        AnnouncementWorkingString = route.cut;
        const QByteArray line = LineRouter::TrimLine(AnnouncementWorkingString.bytes());
        kxMemoAnnouncements->SetDXLine(line);
        if (route.byUserTrigger)
            TalkLine(line);
    }
    // A window that failed to take the line has thrown past this: the line
    // stays gathered and the next line event finds it again.
    LineBuffer.clear();
}

void TTarvik16main::ApdComPort1StreamStart(TApdComPort&)
{
    // The unfinished line of the bytes before ends there: the first line of
    // the new bytes must not be read as its continuation.
    LineBuffer.clear();
}

void TTarvik16main::ApdComPort1DeviceLost(TApdComPort& cp, const QString& reason)
{
    StatusLabel->setText(QStringLiteral("Monitoring OFF"));
    // A network node that could not be reached: its reason says host and
    // port, and the operator may try it again at once.
    if (NodeAddress::isNodePath(cp.DevicePath())) {
        if (MessageBox::retryOrCancel(this, QStringLiteral("Network Node Error"), reason))
            StartMonitoring(QStringLiteral("Port Already Open.  Select another Com port."));
        return;
    }
    const QString why = reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason);
    MessageBox::serialPortError(this,
                                QStringLiteral("The serial device %1 (COM%2) was lost%3. "
                                               "Monitoring is off.")
                                    .arg(cp.DevicePath(), QString::number(cp.ComNumber()), why));
}
