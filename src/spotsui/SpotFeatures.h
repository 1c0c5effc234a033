#pragma once
// What the program does with DX spots beyond listing them: the band and
// mode filter in front of the DX window, alerts for wanted stations, the
// country of each spot, tuning the radio from a spot, the spot log. The
// main window asks it about every DX line before the window gets it, and
// the DX window asks it how to show a line and tells it which line the
// operator chose.
//
// Everything starts as a new installation expects: every band and mode
// shown, no wanted stations, no log, rigctld looked for at 127.0.0.1:4532.
// Its settings are kept in sections of their own and written only once the
// operator has changed one.

#include "Alerts.h"
#include "CountryFile.h"
#include "SpotDialogs.h"
#include "SpotFilter.h"
#include "SpotLog.h"

#include <QObject>
#include <functional>
#include <memory>

class DesktopNotifier;
class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class RigctldClient;
class TIniFile;
class TkxMemo;
struct Spot;

class SpotFeatures : public QObject
{
    Q_OBJECT
public:
    SpotFeatures(QWidget* window, TkxMemo* dxWindow);
    ~SpotFeatures() override;

    // The Spots menu, put into the menu bar before the given menu (at its
    // end when null).
    void addMenu(QMenuBar* bar, QMenu* before = nullptr);
    QMenu* Spots1 = nullptr;
    QAction* Filter1 = nullptr;
    QAction* Alerts1 = nullptr;
    QAction* Radio1 = nullptr;
    QAction* SpotLog1 = nullptr;
    // Puts the keyboard into the DX window, where Enter tunes the caret's spot.
    QAction* GoToDXWindow1 = nullptr;

    // Asked before a DX line goes to the DX window: false when the filter
    // holds it back. A line that is no spot always goes. Logs every spot
    // and raises the alerts of a wanted one that goes.
    bool takeDXLine(const QByteArray& line);

    // How the DX window shows a line: its note (call, country, band, mode)
    // and whether it is wanted.
    QString lineNote(const QByteArray& line) const;
    // The country of the line's DX station; empty for no spot or no country.
    QString countryName(const QByteArray& line) const;
    bool isWanted(const QByteArray& line) const;

    // Raises the alert of a talk line (the operator's trigger found in it) as
    // for a wanted station: notification, sound, speech, as those are set.
    void alertTalk(const QByteArray& line);

    // Sets the radio to the spot of this line; a line that is no spot is
    // passed over. The DX window says how it went ("Radio on 14025.0 kHz
    // CW, Q9XYZ", or why not) at its foot, and assistive tools are told.
    void tuneTo(const QByteArray& line);

    void LoadSettings(const TIniFile& ini);
    void SaveSettings(TIniFile& ini) const;

    // Changing settings as the dialogs do when OK is pressed.
    SpotFilter filter() const { return m_filter; }
    void setFilter(const SpotFilter& filter);
    AlertSettings alertSettings() const;
    void setAlertSettings(const AlertSettings& settings);
    RadioSettings radioSettings() const { return m_radio; }
    void setRadioSettings(const RadioSettings& settings);
    bool spotLogOn() const { return m_logOn; }
    void setSpotLogOn(bool on);

    // The country file in use, and what it gave ("312 countries from ...").
    const CountryFile& countries() const { return m_countries; }
    QString countryState() const { return m_countryState; }

    RigctldClient& rig() { return *m_rig; }
    // Where notifications go; the session bus unless a test gives its own.
    void setNotifier(DesktopNotifier* notifier);
    // Spoken announcements of alerts and tuning, where speech is on.
    void setSpeaker(std::function<void(const QString&)> speak) { m_speak = std::move(speak); }
    // The sound of an alert (the desktop's bell unless replaced).
    void setSound(std::function<void()> sound) { m_playSound = std::move(sound); }
    // The clock of the alerts and of the log (tests set their own).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void FilterClick();
    void AlertsClick();
    void RadioClick();

signals:
    // A message for the operator about the spot features (a tuning that
    // failed, a log that cannot be written).
    void problem(const QString& title, const QString& message);

private:
    void alert(const Spot& spot, const std::optional<Country>& country);
    void loadCountries();
    void refreshWindow();
    void say(const QString& text);
    void tuneEnded(const QString& word);

    QWidget* m_window;
    TkxMemo* m_dx;
    SpotFilter m_filter;
    WantedList m_wanted;
    AlertThrottle m_throttle;
    bool m_notify = true;
    bool m_soundOn = true;
    RadioSettings m_radio;
    CountryFile m_countries;
    QString m_countryState;
    SpotLog m_log;
    bool m_logOn = false;
    bool m_logFailed = false;
    bool m_changed = false;
    RigctldClient* m_rig;
    DesktopNotifier* m_notifier = nullptr;
    std::function<void(const QString&)> m_speak;
    std::function<void()> m_playSound;
    std::function<QDateTime()> m_clock;
    // The calls of the tunings asked for and not ended: the one rigctld is
    // on, and the one waiting to take its place.
    QList<QByteArray> m_tuningCalls;
};
