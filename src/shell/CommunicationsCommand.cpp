// SPDX-License-Identifier: GPL-3.0-or-later
// The Communications command: the options dialog edits a copy of the main
// port's settings; only OK closes the port, gives it the edited settings and
// opens it again with the line trigger armed.
#include "AdXPort.h"
#include "ComPort.h"
#include "Terminal.h"
#include "Trvmain.h"

#include <QScopedValueRollback>

void TTarvik16main::Communications1Click()
{
    // Building the port list lets pending events through; a second choice of
    // the command in that time is ignored.
    if (m_communicationsRunning)
        return;
    const QScopedValueRollback<bool> running(m_communicationsRunning, true);

    CreateDialogs();
    ComPortOptions->SetPortSettings(ApdComPort1);

    // An error while the port list is built leaves here for the error box.
    if (ComPortOptions->ShowOptions()) {
        const TApdComPort& edited = *ComPortOptions->PortSettings();
        try {
            Session->closeForChange();
        } catch (...) {
            // The port is reopened below; a failed close changes nothing.
        }
        ApdComPort1->Assign(edited);
        sourcesFollowMonitorPort();
        StartMonitoring(QStringLiteral("Port Already Open.  Select another Com port or close the "
                                       "application using the Com port."));
    }
    UpdatePortLabels();
    ApdTerminal1->setFocus();
}
