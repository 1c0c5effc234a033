// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotTuning: sets the radio to a spot's frequency and mode through
// rigctld (looked for at 127.0.0.1:4532 unless the section "Rig Control"
// says otherwise), and Spots, Radio and Country, which chooses rigctld's
// address and the country file. A tuning that fails is said (problem());
// one that works is spoken where speech is on.

#include "Feature.h"
#include "SpotDialogs.h"

#include <QObject>
#include <functional>

class QWidget;
class RigctldClient;
class SpotCountries;

class SpotTuning : public QObject, public Feature
{
    Q_OBJECT
public:
    SpotTuning(bool& changed, SpotCountries& countries, QWidget* window,
               QObject* parent = nullptr);

    QAction* Radio1 = nullptr;

    QList<Command> commands() override;
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;

    RadioSettings radioSettings() const;
    void setRadioSettings(const RadioSettings& settings);
    // Sets the radio to the spot of this line; a line that is no spot is
    // passed over.
    void tuneTo(const QByteArray& line);
    RigctldClient& rig() { return *m_rig; }
    void setSpeaker(std::function<void(const QString&)> speak) { m_speak = std::move(speak); }

    void RadioClick();

signals:
    void problem(const QString& title, const QString& message);

private:
    bool& m_changed;
    SpotCountries& m_countries;
    QWidget* m_window;
    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port;
    RigctldClient* m_rig;
    std::function<void(const QString&)> m_speak;
};
