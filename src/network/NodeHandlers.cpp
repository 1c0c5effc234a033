// The main window's handlers for network nodes: the Network Node command of
// the Settings menu and the connection's reports in the status bar.
#include "ComPort.h"
#include "NodeDialog.h"
#include "NodeLinkStatus.h"
#include "NodeProfiles.h"
#include "NodeSocketDevice.h"
#include "Terminal.h"
#include "Trvmain.h"

#include <QDateTime>
#include <QLabel>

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

void TTarvik16main::NetworkNode1Click()
{
    NodeDialog dialog(this);
    dialog.showPort(ApdComPort1->ComNumber());
    if (!dialog.execute() || !dialog.valid())
        return;
    const NodeSetup setup = dialog.setup();
    NodeProfiles::setNodeAddress(setup.comNumber, setup.address.toString());
    NodeProfiles::setLogin(setup.comNumber, setup.login);
    // The port becomes the node; a port being monitored goes on with it.
    const bool monitoring = ApdComPort1->Open();
    ApdComPort1->SetOpen(false);
    ApdComPort1->SetComNumber(setup.comNumber);
    // As if chosen from the Communications dialog's list, where it shows so.
    ApdComPort1->SetTapiMode(TTapiMode::tmOff);
    UpdatePortLabels();
    if (monitoring)
        StartMonitoring(QStringLiteral("Port Already Open.  Select another Com port."));
}

void TTarvik16main::BindNodeStatus()
{
    // The window's port opens a network device for a node's path.
    NodeSocketDevice::registerKinds();
    // The pane says once that the node is lost (not again for every try
    // that fails), and that it is back.
    connect(&NodeLinkStatus::instance(), &NodeLinkStatus::linkChanged, this,
            [this, last = NodeLinkStatus::Link::Connecting](NodeLinkStatus::Link link,
                                                            const QString& text) mutable {
                if (!ApdComPort1->Open())
                    return;
                StatusLabel->setText(text);
                using Link = NodeLinkStatus::Link;
                if ((link == Link::Lost && last != Link::Lost) || link == Link::Back)
                    ApdTerminal1->ShowNotice(paneNotice(text));
                last = link;
            });
}
