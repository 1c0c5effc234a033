// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotTableFeature.h"

#include "IniFile.h"
#include "SpotTableWindow.h"
#include "SpotTexts.h"

#include <QAction>
#include <QCheckBox>

namespace {

const QString section = QStringLiteral("Spot Table");
const QString showHiddenKey = QStringLiteral("Show Hidden");

} // namespace

SpotTableFeature::SpotTableFeature(QObject* parent)
    : QObject(parent), m_model(std::make_unique<SpotTableModel>())
{
    SpotTable1 = new QAction(QStringLiteral("Spot &Table"), this);
    SpotTable1->setObjectName(QStringLiteral("SpotTable1"));
    m_window = std::make_unique<SpotTableWindow>(*m_model);
    connect(m_window.get(), &SpotTableWindow::tuneRequested, this, [this](const Spot& spot) {
        if (m_tune)
            m_tune(spot);
    });
    connect(m_window.get(), &SpotTableWindow::showHiddenChanged, this, [this] { m_changed = true; });
    connect(m_model.get(), &SpotTableModel::rowGraded, this, &SpotTableFeature::rowGraded);
    connect(m_model.get(), &SpotTableModel::rowBecameValid, this, [this](const GradedRow& row) {
        if (m_speak)
            m_speak(SpotTexts::spokenValid(row.kHz, row.call));
        emit rowBecameValid(row);
    });
}

SpotTableFeature::~SpotTableFeature() = default;

QList<Feature::Command> SpotTableFeature::commands()
{
    return {{SpotTable1, [this] { showWindow(); }}};
}

void SpotTableFeature::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void SpotTableFeature::load(const TIniFile& ini)
{
    const bool show = ini.ReadInteger(section, showHiddenKey, 0) != 0;
    const bool changed = m_changed;
    m_window->setShowHidden(show);
    m_changed = changed;
}

void SpotTableFeature::save(TIniFile& ini) const
{
    if (m_changed)
        ini.WriteInteger(section, showHiddenKey, m_window->showsHidden() ? 1 : 0);
}

SpotReport SpotTableFeature::monitorReport(const Spot& spot) const
{
    SpotReport report;
    report.spot = spot;
    report.comNumber = m_monitorCom ? m_monitorCom() : 0;
    report.sourceKind = m_monitorKind;
    report.received = m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
    return report;
}

void SpotTableFeature::spotSeen(const Spot& spot, bool /*shown*/)
{
    m_model->addReport(monitorReport(spot));
}

bool SpotTableFeature::wouldBeBusted(const Spot& spot) const
{
    return m_model->merger().wouldBeBusted(monitorReport(spot));
}

void SpotTableFeature::addReport(const SpotReport& report)
{
    m_model->addReport(report);
}

void SpotTableFeature::setCountryLookup(SpotTableModel::CountryLookup lookup)
{
    m_model->setCountryLookup(std::move(lookup));
}

void SpotTableFeature::setNeededLookup(SpotTableModel::NeededLookup lookup)
{
    const bool shown = bool(lookup);
    m_model->setNeededLookup(std::move(lookup));
    m_window->setNeededShown(shown);
}

void SpotTableFeature::refreshNeeded()
{
    m_model->refreshNeeded();
}

void SpotTableFeature::setFilter(const SpotFilter& filter)
{
    m_model->setFilter(filter);
}

void SpotTableFeature::setClock(std::function<QDateTime()> clock)
{
    m_clock = clock;
    m_model->setClock(std::move(clock));
}
