// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's handler for network nodes: the Network Node command of
// the Settings menu.
#include "ComPort.h"
#include "NodeDialog.h"
#include "NodeProfiles.h"
#include "Trvmain.h"

void TTarvik16main::NetworkNode1Click()
{
    NodeDialog dialog(Session->portNames(), Nodes, this);
    dialog.showPort(ApdComPort1->ComNumber());
    if (!dialog.execute() || !dialog.valid())
        return;
    const NodeSetup setup = dialog.setup();
    NodeProfiles::setNodeAddress(Session->portNames(), setup.comNumber, setup.address.toString());
    Nodes.setLogin(setup.comNumber, setup.login);
    // The port becomes the node; a port being monitored goes on with it.
    const bool monitoring = ApdComPort1->Open();
    Session->closeForChange();
    ApdComPort1->SetComNumber(setup.comNumber);
    // As if chosen from the Communications dialog's list, where it shows so.
    ApdComPort1->SetTapiMode(TTapiMode::tmOff);
    sourcesFollowMonitorPort();
    UpdatePortLabels();
    if (monitoring)
        StartMonitoring(QStringLiteral("Port Already Open.  Select another Com port."));
}
