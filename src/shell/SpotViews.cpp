// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and commands over the spots, beyond the DX window: each a
// feature registered here, with what it needs of the window handed to it.
#include "Trvmain.h"

#include "BandMapFeature.h"
#include "ComPort.h"
#include "PaneCycle.h"
#include "RigFrequencyPoller.h"
#include "StationLogFeature.h"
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
    hooks.radioKHz = [this] { return m_radioKHz; };
    hooks.callUnderCaret = [this] { return callUnderCaret(); };
    BandMaps = new BandMapFeature(this, this);
    AddFeature(*BandMaps, spots);
    Panes->addPanes([this] { return BandMaps->windows(); });
    connect(BandMaps, &BandMapFeature::tuneRequested, this,
            [this](const Spot& spot) { Spots->Tuning.tune(spot); });
    connect(&BandMaps->poller(), &RigFrequencyPoller::frequency, this,
            [this](qint64 hz) { m_radioKHz = double(hz) / 1000.0; });
    connect(&BandMaps->poller(), &RigFrequencyPoller::unavailable, this,
            [this] { m_radioKHz.reset(); });
    // rigctld's address as the Radio and Country dialog leaves it.
    connect(Spots->Radio1, &QAction::triggered, this, [this] {
        const RadioSettings radio = Spots->radioSettings();
        BandMaps->setRigEndpoint(radio.host, radio.port);
    });

    SendSpot = new SendSpotFeature(std::move(hooks), this, this);
    AddFeature(*SendSpot, spots);
    SendSpot->updateEnabled();
    connect(Session, &MonitorSession::stateChanged, SendSpot, &SendSpotFeature::updateEnabled);
    connect(BandMaps, &BandMapFeature::sendSpotRequested, SendSpot,
            [this](double kHz, const QString& call) { SendSpot->open(kHz, call); });

    // The sources start once the settings are read (FormCreate).
    BackgroundSources = new SourceSet(this);
    SourcesSetting = new SourcesSetup(*BackgroundSources, this);
    SourcesView = new SourcesWindowFeature(*BackgroundSources, this);
    AddFeature(*SourcesView, spots);
    AddFeature(*SourcesSetting, Settings1);

    // The station's log: countries as the country file names them; the DX
    // window's lines say what each spot is needed for.
    StationLog = new StationLogFeature(this, this);
    AddFeature(*StationLog, Settings1);
    auto countries = [this] {
        StationLog->setCountryLookup([this](QByteArrayView call) {
            const std::optional<Country> country = Spots->countries().lookup(call);
            return country ? country->name : QString();
        });
    };
    countries();
    connect(&Spots->Countries, &SpotCountries::countriesChanged, StationLog, countries);
    Spots->setNeeded([this, needed = StationLog->neededLookup()](const Spot& spot) {
        return needed(spot.call, spot.band, spot.mode, Spots->countryOf(spot));
    });
    connect(StationLog, &StationLogFeature::neededChanged, Spots, &SpotFeatures::neededChanged);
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
