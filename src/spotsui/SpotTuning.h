// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotTuning: sets the radio to a spot's frequency and mode through
// rigctld (looked for at 127.0.0.1:4532 unless the section "Rig Control"
// says otherwise), and Spots, Radio and Country, which chooses rigctld's
// address and the country file. The DX window says how a tuning went
// ("Radio on 14025.0 kHz CW, Q9XYZ", or why not) at its foot; one that
// fails is said (problem()), one that works is spoken where speech is on.

#include "Feature.h"
#include "SpotDialogs.h"

#include <QObject>
#include <functional>

class QWidget;
class RigctldClient;
class SpotCountries;
class TkxMemo;

class SpotTuning : public QObject, public Feature
{
    Q_OBJECT
public:
    // The dialog opens over `window`; `dx` (if any) shows how a tuning went.
    SpotTuning(bool& changed, SpotCountries& countries, QWidget* window, TkxMemo* dx,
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
    // Sets the radio to the spot (from the spot table or a band map).
    void tune(const Spot& spot);
    RigctldClient& rig() { return *m_rig; }
    void setSpeaker(std::function<void(const QString&)> speak) { m_speak = std::move(speak); }

    void RadioClick();

signals:
    void problem(const QString& title, const QString& message);

private:
    void tuneEnded(const QString& word);
    QString tuningCall() const;

    bool& m_changed;
    SpotCountries& m_countries;
    QWidget* m_window;
    TkxMemo* m_dx;
    QString m_host = QStringLiteral("127.0.0.1");
    quint16 m_port;
    RigctldClient* m_rig;
    std::function<void(const QString&)> m_speak;
    // The calls of the tunings asked for and not ended: the one rigctld is
    // on, and the one waiting to take its place.
    QList<QByteArray> m_tuningCalls;
};
