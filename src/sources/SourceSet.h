// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SourceSet: the background sources the operator chose (SourceChoices), one
// BackgroundSource each, made from the window's port names, node log-ins,
// line settings and the Monitor port's COM number (its Environment).
//
//  - A choice naming the Monitor port's COM number is the Monitor port: it
//    is not opened a second time.
//  - Human-node sources that would log in with the callsign of the Monitor
//    port's node, or of another one, log in with the next free SSID
//    (LoginCalls); skimmer feeds keep the callsign given. A source left
//    without a free SSID is not started: its state says why.
//  - start() starts every source (the program's start); a new choice or
//    environment afterwards restarts only the sources it changes, starts the
//    new ones and ends the ones no longer chosen.
//  - Every source's report() comes out of report(); model() is the table of
//    the sources for the Sources window.

#include "BackgroundSource.h"
#include "SourceChoices.h"

#include <QObject>
#include <memory>
#include <vector>

class SourceTableModel;
class TApdComPort;

class SourceSet : public QObject
{
    Q_OBJECT
public:
    struct Environment
    {
        ComPortNames names;
        NodeProfiles profiles;
        std::uint16_t monitorComNumber = 0;
        PortSettings settings; // the line settings a serial source opens with

        // The Monitor port's names, COM number and line settings, and the
        // window's node log-ins.
        static Environment of(const TApdComPort& monitorPort, const NodeProfiles& profiles);
    };

    explicit SourceSet(QObject* parent = nullptr);
    ~SourceSet() override;

    void setTiming(const BackgroundSource::Timing& timing) { m_timing = timing; }

    void setEnvironment(const Environment& environment);
    const Environment& environment() const { return m_environment; }
    void setChoices(const SourceChoices& choices);
    const SourceChoices& choices() const { return m_choices; }

    // The kind the choices give a port: Skimmer where so chosen, else Node
    // (the Monitor port's reports take theirs from here).
    SourceKind kindOf(std::uint16_t comNumber) const
    {
        return m_choices.kind(comNumber).value_or(SourceKind::Node);
    }

    // Starts every source, now and from now on.
    void start();
    bool started() const { return m_started; }

    // The sources, in order of COM number.
    QList<BackgroundSource*> sources() const;
    BackgroundSource* source(std::uint16_t comNumber) const;
    // What the source on the port would log in with, or why it cannot.
    QString loginProblem(std::uint16_t comNumber) const { return m_problems.value(comNumber); }

    SourceTableModel* model() const { return m_model; }

signals:
    void report(const SpotReport& report);
    // Sources were made or ended (the list changed).
    void sourcesChanged();

private:
    // The configuration each chosen port's source would have now.
    QList<BackgroundSource::Config> wantedConfigs();
    void rebuild();

    Environment m_environment;
    SourceChoices m_choices;
    BackgroundSource::Timing m_timing;
    bool m_started = false;
    std::vector<std::unique_ptr<BackgroundSource>> m_sources;
    QMap<std::uint16_t, QString> m_problems;
    SourceTableModel* m_model;
};
