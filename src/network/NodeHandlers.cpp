// The main window's handlers for network nodes: the Network Node command of
// the Settings menu and the connection's reports in the status bar.
#include "ComPort.h"
#include "NodeDialog.h"
#include "NodeLinkStatus.h"
#include "NodeProfiles.h"
#include "NodeSocketDevice.h"
#include "Trvmain.h"

#include <QLabel>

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
    connect(&NodeLinkStatus::instance(), &NodeLinkStatus::changed, this,
            [this](const QString& text) {
                if (ApdComPort1->Open())
                    StatusLabel->setText(text);
            });
}
