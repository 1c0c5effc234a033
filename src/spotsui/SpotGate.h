// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotGate: the band and mode filter in front of the DX window and the
// alerts for wanted stations (Spots, Band and Mode Filter, Alerts; the
// sections "Spot Filter" and "Spot Alerts"). A spot the filter holds back
// stays in the terminal pane only; a wanted spot that is shown raises a
// desktop notification (at most once per call and band in ten minutes), a
// sound and a spoken word.
//
// Where the spot table grades rows (rowGraded), the alerts can also wait for
// the grade and take the station's log into account: a busted row is never
// alerted; with "only valid spots" a wanted call is alerted when its row
// reaches V rather than at its DX line; a spot needed as one of the chosen
// kinds (new country, band, mode) is alerted when graded, at V where only
// valid spots are on, else at any grade but B. The rows go through the same
// band and mode filter and the same ten-minute quiet time as the DX lines.
// With neither of these chosen, graded rows raise nothing.

#include "Alerts.h"
#include "Feature.h"
#include "SpotDialogs.h"
#include "SpotFilter.h"
#include "SpotGrade.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

class DesktopNotifier;
class QWidget;
class SpotCountries;

class SpotGate : public QObject, public Feature
{
    Q_OBJECT
public:
    // The dialogs open over `window`.
    SpotGate(bool& changed, const SpotCountries& countries, QWidget* window,
             QObject* parent = nullptr);

    QAction* Filter1 = nullptr;
    QAction* Alerts1 = nullptr;

    QList<Command> commands() override;
    void load(const TIniFile& ini) override;
    void save(TIniFile& ini) const override;
    bool showsSpot(const Spot& spot) const override;
    void spotSeen(const Spot& spot, bool shown) override;

    SpotFilter filter() const { return m_filter; }
    void setFilter(const SpotFilter& filter);
    AlertSettings alertSettings() const;
    void setAlertSettings(const AlertSettings& settings);
    bool hasWanted() const { return !m_wanted.isEmpty(); }
    bool isWanted(const Spot& spot) const;

    // Where notifications go; the session bus unless a test gives its own.
    void setNotifier(DesktopNotifier* notifier) { m_notifier = notifier; }
    void setSpeaker(std::function<void(const QString&)> speak) { m_speak = std::move(speak); }
    void setSound(std::function<void()> sound) { m_playSound = std::move(sound); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Whether a spot would be graded busted (the spot table's rule): a
    // busted spot of a wanted call raises no alert at its DX line.
    void setBustedCheck(std::function<bool(const Spot&)> busted) { m_busted = std::move(busted); }

    // Raises the alert of a talk line (the operator's trigger found in it) as
    // for a wanted station: notification, sound, speech, as those are set.
    void alertTalk(const QByteArray& line);

    // A row of the spot table was graded, or what it is needed for changed;
    // `country` is its country's name (empty: none known).
    void rowGraded(const QByteArray& call, Band band, Mode mode, double kHz, SpotGrade grade,
                   Needed needed, const QString& country);

    void FilterClick();
    void AlertsClick();

signals:
    // The wanted stations changed: lines may stand out otherwise.
    void wantedChanged();

private:
    void alert(const Spot& spot, const std::optional<Country>& country);
    void notify(const QString& summary, const QString& body, const QString& spoken);

    bool& m_changed;
    const SpotCountries& m_countries;
    QWidget* m_window;
    SpotFilter m_filter;
    WantedList m_wanted;
    AlertThrottle m_throttle;
    bool m_notify = true;
    bool m_soundOn = true;
    bool m_onlyValid = false;
    bool m_newCountry = false;
    bool m_newBand = false;
    bool m_newMode = false;
    DesktopNotifier* m_notifier = nullptr;
    std::function<void(const QString&)> m_speak;
    std::function<void()> m_playSound;
    std::function<QDateTime()> m_clock;
    std::function<bool(const Spot&)> m_busted;
};
