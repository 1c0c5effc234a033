// SPDX-License-Identifier: GPL-3.0-or-later
// The windows and commands over the spots beyond the DX window, each a
// feature registered here with what it needs of the main window:
//  - the spot table, where every source's spots meet (the Monitor port's
//    through its feature's spotSeen, the background sources' reports);
//  - the band maps over the table's rows, reading the radio's frequency;
//  - Send Spot, to the Monitor port's node;
//  - the background sources, their dialog and window;
//  - the station log, which says what the table's rows and the DX
//    window's lines are needed for.
// The table's graded rows reach the alerts; its windows join F6.
#include "Trvmain.h"

#include "BandMapFeature.h"
#include "ComPort.h"
#include "Kxmemo16.h"
#include "PaneCycle.h"
#include "RigFrequencyPoller.h"
#include "SendSpotDialog.h"
#include "SendSpotFeature.h"
#include "SourceSet.h"
#include "SourcesSetup.h"
#include "SourcesWindow.h"
#include "SpeechControl.h"
#include "Spot.h"
#include "SpotFeatures.h"
#include "SpotTableFeature.h"
#include "SpotTableWindow.h"
#include "StationLogFeature.h"

#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTextBlock>

void TTarvik16main::bindSpotViews()
{
    QMenu* spots = Spots->Spots1;
    spots->setToolTipsVisible(true); // a command that is off says why
    spots->addSeparator();
    auto countryName = [this](QByteArrayView call) {
        const std::optional<Country> country = Spots->countries().lookup(call);
        return country ? country->name : QString();
    };

    // The sources start once the settings are read (FormCreate).
    BackgroundSources = new SourceSet(this);

    SpotTable = new SpotTableFeature(this);
    AddFeature(*SpotTable, spots);
    SpotTable->setMonitorSource([this] { return ApdComPort1->ComNumber(); });
    SpotTable->setTuner([this](const Spot& spot) { Spots->Tuning.tune(spot); });
    SpotTable->setCountryLookup(countryName);
    connect(&Spots->Countries, &SpotCountries::countriesChanged, SpotTable,
            [this, countryName] { SpotTable->setCountryLookup(countryName); });
    // While the operator follows the table, its rows are spoken once valid.
    SpotTable->setSpeaker([this](const QString& text) {
        if (SpotTable->window()->isVisible())
            Speech->Say(text);
    });
    connect(BackgroundSources, &SourceSet::report, SpotTable, &SpotTableFeature::addReport);
    Spots->Gate.setBustedCheck([this](const Spot& spot) { return SpotTable->wouldBeBusted(spot); });
    connect(SpotTable, &SpotTableFeature::rowGraded, this, [this](const GradedRow& row) {
        Spots->Gate.rowGraded(row.call, row.band, row.mode, row.kHz, row.grade, row.needed,
                              row.country);
    });
    // The band and mode filter of the DX window applies to the table too.
    connect(Spots->Filter1, &QAction::triggered, this,
            [this] { SpotTable->setFilter(Spots->filter()); });

    BandMaps = new BandMapFeature(this, this);
    AddFeature(*BandMaps, spots);
    BandMaps->setModel(&SpotTable->model());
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

    SendSpotFeature::Hooks hooks;
    hooks.connected = [this] { return monitorCanSend(); };
    hooks.whyNot = [this] { return whyMonitorCannotSend(); };
    hooks.send = [this](const QByteArray& bytes) {
        for (const char c : bytes)
            ApdComPort1->PutChar(c);
    };
    // The band maps' reading while they read; a frequency read before the
    // last map closed is the radio's no longer.
    hooks.radioKHz = [this] {
        return BandMaps->poller().isRunning() ? m_radioKHz : std::optional<double>();
    };
    hooks.callUnderCaret = [this] { return callUnderCaret(); };
    SendSpot = new SendSpotFeature(std::move(hooks), this, this);
    AddFeature(*SendSpot, spots);
    SendSpot->updateEnabled();
    connect(Session, &MonitorSession::stateChanged, SendSpot, &SendSpotFeature::updateEnabled);
    connect(BandMaps, &BandMapFeature::sendSpotRequested, SendSpot,
            [this](double kHz, const QString& call) { SendSpot->open(kHz, call); });
    // With no band map reading the radio, the dialog asks rigctld itself
    // while it is open, and takes the radio's frequency into an empty field.
    auto* sendSpotRadio = new RigFrequencyPoller(this);
    connect(SendSpot->SendSpot1, &QAction::triggered, sendSpotRadio, [this, sendSpotRadio] {
        SendSpotDialog* dialog = SendSpot->dialog();
        if (!dialog || (BandMaps->poller().isRunning() && m_radioKHz))
            return;
        const RadioSettings radio = Spots->radioSettings();
        sendSpotRadio->setEndpoint(radio.host, radio.port);
        sendSpotRadio->start();
        connect(dialog, &QObject::destroyed, sendSpotRadio, &RigFrequencyPoller::stop);
    });
    connect(sendSpotRadio, &RigFrequencyPoller::frequency, this, [this, sendSpotRadio](qint64 hz) {
        sendSpotRadio->stop();
        if (SendSpotDialog* dialog = SendSpot->dialog();
            dialog && dialog->frequencyEdit->text().trimmed().isEmpty())
            dialog->frequencyEdit->setText(QString::number(double(hz) / 1000.0, 'f', 1));
    });

    SourcesSetting = new SourcesSetup(*BackgroundSources, this);
    SourcesView = new SourcesWindowFeature(*BackgroundSources, this);
    AddFeature(*SourcesView, spots);
    AddFeature(*SourcesSetting, Settings1);

    // The station's log: countries as the country file names them.
    StationLog = new StationLogFeature(this, this);
    AddFeature(*StationLog, Settings1);
    auto logCountries = [this, countryName] { StationLog->setCountryLookup(countryName); };
    logCountries();
    connect(&Spots->Countries, &SpotCountries::countriesChanged, StationLog, logCountries);
    Spots->setNeeded([this, needed = StationLog->neededLookup()](const Spot& spot) {
        return needed(spot.call, spot.band, spot.mode, Spots->countryOf(spot));
    });
    connect(StationLog, &StationLogFeature::neededChanged, this, [this] {
        Spots->neededChanged();
        followStationLog();
        SpotTable->refreshNeeded();
    });

    // F6 reaches the windows of their own that are open.
    Panes->addPanes([this] {
        QList<QWidget*> panes{SpotTable->window()->table()};
        panes.append(BandMaps->windows());
        if (SourcesWindow* sources = SourcesView->window())
            panes.append(sources->Table);
        return panes;
    });
}

// After the settings are read: the sources start, and the table takes the
// filter and, where a log is chosen, its Needed column.
void TTarvik16main::startSpotViews()
{
    sourcesFollowMonitorPort();
    BackgroundSources->start();
    SpotTable->setFilter(Spots->filter());
    followStationLog();
    const RadioSettings radio = Spots->radioSettings();
    BandMaps->setRigEndpoint(radio.host, radio.port);
}

// The Needed column shows once the operator has chosen a station log.
void TTarvik16main::followStationLog()
{
    const bool chosen = !StationLog->log().file().isEmpty();
    if (chosen == m_tableShowsNeeded)
        return;
    m_tableShowsNeeded = chosen;
    SpotTable->setNeededLookup(chosen ? StationLog->neededLookup()
                                      : SpotTableModel::NeededLookup());
}

void TTarvik16main::sourcesFollowMonitorPort()
{
    BackgroundSources->setEnvironment(SourceSet::Environment::of(*ApdComPort1, Nodes));
    SpotTable->setMonitorKind(BackgroundSources->kindOf(ApdComPort1->ComNumber()));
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
