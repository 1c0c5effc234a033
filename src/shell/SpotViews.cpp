// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and commands over the spots, beyond the DX window: each a
// feature registered here, with what it needs of the window handed to it.
#include "Trvmain.h"

#include "ComPort.h"
#include "Kxmemo16.h"
#include "SendSpotFeature.h"
#include "SourceSet.h"
#include "SourcesSetup.h"
#include "SourcesWindow.h"
#include "Spot.h"
#include "SpotFeatures.h"

#include <QMenu>
#include <QTextBlock>

void TTarvik16main::bindSpotViews()
{
    QMenu* spots = Spots->Spots1;
    spots->setToolTipsVisible(true); // a command that is off says why
    spots->addSeparator();

    SendSpotFeature::Hooks hooks;
    hooks.connected = [this] { return monitorCanSend(); };
    hooks.whyNot = [this] { return whyMonitorCannotSend(); };
    hooks.send = [this](const QByteArray& bytes) {
        for (const char c : bytes)
            ApdComPort1->PutChar(c);
    };
    hooks.radioKHz = [] { return std::optional<double>(); };
    hooks.callUnderCaret = [this] { return callUnderCaret(); };
    SendSpot = new SendSpotFeature(std::move(hooks), this, this);
    AddFeature(*SendSpot, spots);
    SendSpot->updateEnabled();
    connect(Session, &MonitorSession::stateChanged, SendSpot, &SendSpotFeature::updateEnabled);

    // The sources start once the settings are read (FormCreate).
    BackgroundSources = new SourceSet(this);
    SourcesSetting = new SourcesSetup(*BackgroundSources, this);
    SourcesView = new SourcesWindowFeature(*BackgroundSources, this);
    AddFeature(*SourcesView, spots);
    AddFeature(*SourcesSetting, Settings1);
}

void TTarvik16main::sourcesFollowMonitorPort()
{
    BackgroundSources->setEnvironment(SourceSet::Environment::of(*ApdComPort1, Nodes));
}

// The node of the Monitor port takes a line now: the port is open and, for
// a network node, connected.
bool TTarvik16main::monitorCanSend() const
{
    using State = MonitorSession::State;
    const State state = Session->status().state;
    return ApdComPort1->Open() && (state == State::On || state == State::Back);
}

QString TTarvik16main::whyMonitorCannotSend() const
{
    using State = MonitorSession::State;
    const MonitorSession::Status status = Session->status();
    if (!ApdComPort1->Open() || status.state == State::Off)
        return tr("Monitoring is off: choose Monitor to reach the node first.");
    return tr("The node is not connected: %1.").arg(StatusText(status));
}

QString TTarvik16main::callUnderCaret() const
{
    const QString line = kxDXWindow->textCursor().block().text();
    const std::optional<Spot> spot = SpotReader::read(line.toLatin1());
    return spot ? QString::fromLatin1(spot->call) : QString();
}
