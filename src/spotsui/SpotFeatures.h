// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program does with DX spots beyond listing them, in four parts,
// each a Feature of the main window:
//  - SpotGate: the band and mode filter in front of the DX window and the
//    alerts for wanted stations;
//  - SpotTuning: tuning the radio from a spot, and rigctld's address;
//  - SpotCountries: the country of each spot, from the country file;
//  - SpotLogging: the spot log.
// SpotFeatures puts them together: it is the Spots menu's first item (Go
// to the DX Window) and the DX window's look of a line (its note: call,
// country, band, mode; whether it is wanted), and it registers the parts
// after itself (features()), in the order of the Spots menu. The DX window
// tells it which line the operator chose, and the radio goes there.
//
// Everything starts as a new installation expects: every band and mode
// shown, no wanted stations, no log, rigctld looked for at 127.0.0.1:4532.
// The spot settings are kept in sections of their own and written, all of
// them, only once the operator has changed one.

#include "Feature.h"
#include "Needed.h"
#include "SpotCountries.h"
#include "SpotDialogs.h"
#include "SpotGate.h"
#include "SpotLogging.h"
#include "SpotTuning.h"

#include <QObject>
#include <functional>

class DesktopNotifier;
class QAction;
class QMenu;
class QWidget;
class RigctldClient;
class TIniFile;
class TkxMemo;
struct Spot;

class SpotFeatures : public QObject, public Feature
{
    Q_OBJECT
    // Shared by the parts (declared before them).
    bool m_changed = false;

public:
    SpotFeatures(QWidget* window, TkxMemo* dxWindow);
    ~SpotFeatures() override;

    // This one and its parts, to be registered in this order.
    QList<Feature*> features();

    // Go to the DX Window, then a separator.
    QList<Command> commands() override;
    // Reading the settings starts with none changed.
    void load(const TIniFile& ini) override;
    void save(TIniFile&) const override {}

    SpotGate Gate;
    SpotCountries Countries;
    SpotTuning Tuning;
    SpotLogging Logging;

    // The Spots menu the window puts the items into, and its items.
    QMenu* Spots1 = nullptr;
    QAction* GoToDXWindow1 = nullptr; // the keyboard into the DX window, where Enter tunes
    QAction* Filter1 = nullptr;
    QAction* Alerts1 = nullptr;
    QAction* Radio1 = nullptr;
    QAction* SpotLog1 = nullptr;

    // Both steps of the gate for a DX line as text: whether it goes to the
    // DX window (a line that is no spot always goes).
    bool takeDXLine(const QByteArray& line);

    // How the DX window shows a line: its note (call, country, band, mode)
    // and whether it is wanted.
    QString lineNote(const QByteArray& line) const;
    // The country of the line's (the spot's) DX station; empty for no spot or no country.
    QString countryName(const QByteArray& line) const;
    QString countryOf(const Spot& spot) const;
    bool isWanted(const QByteArray& line) const;
    // What the station's log says of a spot (Nothing without a log); lines
    // of a new country, band or mode are marked, and every line's note says
    // its status in words. Call neededChanged() when the log changes.
    using NeededOf = std::function<Needed(const Spot& spot)>;
    void setNeeded(NeededOf neededOf);
    void neededChanged() { refreshWindow(); }
    Needed neededOf(const QByteArray& line) const;
    // Sets the radio to the spot of this line; a line that is no spot is
    // passed over. The DX window says how it went ("Radio on 14025.0 kHz
    // CW, Q9XYZ", or why not) at its foot, and assistive tools are told.
    void tuneTo(const QByteArray& line) { Tuning.tuneTo(line); }
    // Raises the alert of a talk line (the operator's trigger found in it) as
    // for a wanted station: notification, sound, speech, as those are set.
    void alertTalk(const QByteArray& line) { Gate.alertTalk(line); }

    // Changing settings as the dialogs do when OK is pressed.
    SpotFilter filter() const { return Gate.filter(); }
    void setFilter(const SpotFilter& filter) { Gate.setFilter(filter); }
    AlertSettings alertSettings() const { return Gate.alertSettings(); }
    void setAlertSettings(const AlertSettings& settings) { Gate.setAlertSettings(settings); }
    RadioSettings radioSettings() const { return Tuning.radioSettings(); }
    void setRadioSettings(const RadioSettings& settings) { Tuning.setRadioSettings(settings); }
    bool spotLogOn() const { return Logging.on(); }
    void setSpotLogOn(bool on) { Logging.setOn(on); }

    const CountryFile& countries() const { return Countries.countries(); }
    QString countryState() const { return Countries.state(); }

    RigctldClient& rig() { return Tuning.rig(); }
    void setNotifier(DesktopNotifier* notifier) { Gate.setNotifier(notifier); }
    // Spoken announcements of alerts and tuning, where speech is on.
    void setSpeaker(const std::function<void(const QString&)>& speak);
    // The sound of an alert (the desktop's bell unless replaced).
    void setSound(std::function<void()> sound) { Gate.setSound(std::move(sound)); }
    // The clock of the alerts and of the log (tests set their own).
    void setClock(const std::function<QDateTime()>& clock);

    void FilterClick() { Gate.FilterClick(); }
    void AlertsClick() { Gate.AlertsClick(); }
    void RadioClick() { Tuning.RadioClick(); }

signals:
    // A message for the operator about the spot features (a tuning that
    // failed, a log that cannot be written).
    void problem(const QString& title, const QString& message);

private:
    void refreshWindow();

    TkxMemo* m_dx;
    NeededOf m_needed;
};
