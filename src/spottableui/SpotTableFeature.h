// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotTableFeature: the spot table as a feature of the main window. Its
// command "Spot Table" opens the window, or raises it; every spot of the
// Monitor port becomes a report of that port (a human node unless told
// otherwise), the background sources hand theirs to addReport(). A row
// chosen in the window goes to the tuner; a row that becomes valid for the
// first time is spoken once ("14.025.1, Q9XYZ, valid"). The section
// "Spot Table" keeps "Show Hidden" (0 or 1), written only once the operator
// changed it.

#include "Feature.h"
#include "SpotTableModel.h"

#include <QObject>
#include <functional>
#include <memory>

class QAction;
class SpotTableWindow;

class SpotTableFeature : public QObject, public Feature
{
    Q_OBJECT
public:
    explicit SpotTableFeature(QObject* parent = nullptr);
    ~SpotTableFeature() override;

    QAction* SpotTable1 = nullptr;

    QList<Command> commands() override;
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;
    void spotSeen(const Spot& spot, bool shown) override;

    void addReport(const SpotReport& report);
    // Whether a spot of the Monitor port would be graded busted were it
    // added now (the alert of its DX line asks before the table has it).
    bool wouldBeBusted(const Spot& spot) const;
    SpotTableModel& model() { return *m_model; }
    // The window, for F6 between the panes (shown only once opened).
    SpotTableWindow* window() const { return m_window.get(); }
    void showWindow();

    // The Monitor port's COM number, and what kind of source it is.
    void setMonitorSource(std::function<std::uint16_t()> com) { m_monitorCom = std::move(com); }
    void setMonitorKind(SourceKind kind) { m_monitorKind = kind; }
    void setTuner(std::function<void(const Spot&)> tune) { m_tune = std::move(tune); }
    void setSpeaker(std::function<void(const QString&)> speak) { m_speak = std::move(speak); }
    void setCountryLookup(SpotTableModel::CountryLookup lookup);
    // The Needed column shows once a lookup is set.
    void setNeededLookup(SpotTableModel::NeededLookup lookup);
    void refreshNeeded();
    void setFilter(const SpotFilter& filter);
    void setClock(std::function<QDateTime()> clock);

signals:
    void rowGraded(const GradedRow& row);
    void rowBecameValid(const GradedRow& row);

private:
    SpotReport monitorReport(const Spot& spot) const;

    std::unique_ptr<SpotTableModel> m_model;
    std::unique_ptr<SpotTableWindow> m_window;
    std::function<std::uint16_t()> m_monitorCom;
    SourceKind m_monitorKind = SourceKind::Node;
    std::function<void(const Spot&)> m_tune;
    std::function<void(const QString&)> m_speak;
    std::function<QDateTime()> m_clock;
    bool m_changed = false;
};
