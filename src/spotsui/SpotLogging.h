// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotLogging: Spots, Spot Log. When ticked, every spot received (shown or
// filtered) is appended to the spot log with its country (section "Spot
// Log", key "Enabled"). A log that cannot be opened or written is said once
// (problem()), and spots go on.

#include "Feature.h"
#include "SpotLog.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class SpotCountries;

class SpotLogging : public QObject, public Feature
{
    Q_OBJECT
public:
    SpotLogging(bool& changed, const SpotCountries& countries, QObject* parent = nullptr);

    QAction* SpotLog1 = nullptr;

    QList<Command> commands() override;
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;
    void spotSeen(const Spot& spot, bool shown) override;

    bool on() const { return m_on; }
    void setOn(bool on);
    // The clock of the log's times (tests set their own).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void problem(const QString& title, const QString& message);

private:
    void turn(bool on);

    bool& m_changed;
    const SpotCountries& m_countries;
    SpotLog m_log;
    bool m_on = false;
    bool m_failed = false;
    std::function<QDateTime()> m_clock;
};
