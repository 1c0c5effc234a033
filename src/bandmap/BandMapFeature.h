// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// BandMapFeature: Band Map... asks which band and opens that band's map
// (one window a band, several at once), over the spot table's model. While
// any map is open the radio's frequency is read from rigctld each second
// (at the address of the section "Rig Control") and shown on every map;
// with no rigctld nothing is shown and nothing said. The maps open when the
// program ends open again at its start: section "Band Map", Open= the
// bands ("20m,40m"), written only once the operator opened or closed one.
// What the operator asks of a map (tune, send a spot) is passed on. A map
// opens wholly on the screen beside the main window (again once the main
// window shows, for those opened at start).

#include "BandPlan.h"
#include "Feature.h"
#include "Spot.h"

#include <QAbstractItemModel>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

class BandMapWindow;
class QAction;
class QWidget;
class RigFrequencyPoller;

class BandMapFeature : public QObject, public Feature
{
    Q_OBJECT
public:
    // The maps are windows over `window`, and go with it.
    explicit BandMapFeature(QWidget* window, QObject* parent = nullptr);
    ~BandMapFeature() override;

    QAction* BandMap1 = nullptr;

    QList<Command> commands() override;
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;

    void setModel(QAbstractItemModel* model);
    void setRigEndpoint(const QString& host, quint16 port);
    RigFrequencyPoller& poller() { return *m_poller; }

    // Band Map...: the dialog, then the map of the band chosen.
    void BandMapClick();
    // Opens the band's map, or brings it to the front; the window.
    BandMapWindow* open(Band band);
    BandMapWindow* windowOf(Band band) const;
    // The open maps, in band order (F6 goes round them).
    QList<QWidget*> windows() const;
    // The band of the radio's frequency, when it is known.
    std::optional<Band> radioBand() const;

    // The chooser of a band (tests answer for the dialog).
    using Chooser = std::function<std::optional<Band>(std::optional<Band> radioBand)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void tuneRequested(const Spot& spot);
    void sendSpotRequested(double kHz, const QString& call);

private:
    BandMapWindow* create(Band band);
    void place(BandMapWindow* w);
    void closed(Band band);
    std::optional<Band> chooseWithDialog();

    QPointer<QWidget> m_window;
    QPointer<QAbstractItemModel> m_model;
    RigFrequencyPoller* m_poller;
    QMap<int, QPointer<BandMapWindow>> m_open; // by Band, in band order
    QList<QPointer<BandMapWindow>> m_unplaced; // opened before the main window showed
    std::optional<qint64> m_radioHz;
    bool m_changed = false;
    Chooser m_chooser;
};
