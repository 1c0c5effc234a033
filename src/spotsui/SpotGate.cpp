// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotGate.h"

#include "DesktopNotifier.h"
#include "IniFile.h"
#include "LongSetting.h"
#include "Spot.h"
#include "SpotCountries.h"

#include <QAction>
#include <QApplication>

#include <algorithm>

namespace {

// Decides which spots pass the band and mode filter and raises alerts by two routes. spotSeen()
// acts on a DX line as it arrives; rowGraded() acts later, when the spot table has graded the row.
// m_onlyValid moves wanted calls from the first route to the second, so one setting never has both
// report the same wanted call. Both routes share m_throttle and end in notify(), which applies the
// notification and sound settings. Changes go through the setters, which set the shared m_changed
// flag, and save() writes nothing until it is set.
const QString filterSection = QStringLiteral("Spot Filter");
const QString alertsSection = QStringLiteral("Spot Alerts");
const QString onlyValidKey = QStringLiteral("Only Valid");
const QString neededKey = QStringLiteral("Needed");

// The kinds of needed spot that may be chosen, in the order they are written.
constexpr Needed neededKinds[] = {Needed::NewCountry, Needed::NewBand, Needed::NewMode};

// Whether the file has the entry at all (whatever its value).
bool hasEntry(const TIniFile& ini, const QString& section, const QString& key)
{
    // A missing entry returns whichever default is passed, so it gives "a" and then "b" and both
    // comparisons fail. A stored "a" passes the second comparison and a stored "b" the first, so
    // one read alone would not be enough.
    return ini.ReadString(section, key, "a") != "a" || ini.ReadString(section, key, "b") != "b";
}

} // namespace

SpotGate::SpotGate(bool& changed, const SpotCountries& countries, QWidget* window,
                   QObject* parent)
    : QObject(parent), m_changed(changed), m_countries(countries), m_window(window)
{
    // These defaults stand until setSound() or setClock() replaces them. An empty sound function
    // is tolerated in notify(), but the clock is called unchecked and must not be empty.
    m_playSound = [] { QApplication::beep(); };
    m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    Filter1 = new QAction(tr("Band and Mode &Filter..."), this);
    Alerts1 = new QAction(tr("&Alerts..."), this);
}

QList<Feature::Command> SpotGate::commands()
{
    return {{Filter1, [this] { FilterClick(); }}, {Alerts1, [this] { AlertsClick(); }}};
}

bool SpotGate::showsSpot(const Spot& spot) const
{
    return m_filter.shows(spot);
}

void SpotGate::spotSeen(const Spot& spot, bool shown)
{
    // With only valid spots, a wanted call waits for its row's V.
    if (!shown || m_wanted.isEmpty() || m_onlyValid)
        return;
    const std::optional<Country> country = m_countries.countryOf(spot);
    // The busted check comes last and is asked only about wanted spots; while none is set, no spot
    // counts as busted here. The country pointer refers to the local optional and is good only
    // during the call.
    if (m_wanted.wants(spot.call, country ? &*country : nullptr) && !(m_busted && m_busted(spot)))
        alert(spot, country);
}

// Tells whether a line stands out, not whether it is alerted: the filter, the grade and the quiet
// time play no part.
bool SpotGate::isWanted(const Spot& spot) const
{
    if (m_wanted.isEmpty())
        return false;
    const std::optional<Country> country = m_countries.countryOf(spot);
    return m_wanted.wants(spot.call, country ? &*country : nullptr);
}

void SpotGate::alert(const Spot& spot, const std::optional<Country>& country)
{
    // The quiet time is used up even when notification and sound are both off, since those
    // settings are looked at only later, in notify().
    if (!m_throttle.letThrough(spot.call, spot.band, m_clock()))
        return;
    const QString call = QString::fromLatin1(spot.call);
    const QString where = country ? QStringLiteral(" (%1)").arg(country->name) : QString();
    const QString summary = tr("%1%2 on %3").arg(call, where, BandPlan::name(spot.band));
    // All four texts go into a single arg() call, so a "%1" typed in a spot's comment is shown as
    // it is and not replaced by a later argument.
    const QString body =
        tr("%1 kHz %2, spotted by %3: %4")
            .arg(QString::fromLatin1(spot.frequency), BandPlan::name(spot.mode),
                 QString::fromLatin1(spot.spotter), QString::fromLatin1(spot.comment));
    notify(summary, body, tr("Wanted: %1").arg(summary));
}

void SpotGate::rowGraded(const QByteArray& call, Band band, Mode mode, double kHz, SpotGrade grade,
                         Needed needed, const QString& country)
{
    if (grade == SpotGrade::Busted || !m_filter.showsBand(band) || !m_filter.showsMode(mode))
        return;
    const AlertSettings settings = alertSettings();
    // With only valid spots off, any grade that got past the busted check is due; with it on, only
    // Valid is.
    const bool gradeDue = !m_onlyValid || grade == SpotGrade::Valid;
    QStringList why;
    // Wanted calls count here only while m_onlyValid is on; otherwise spotSeen() has dealt with
    // them at the DX line. For example, a wanted call in a chosen new country that reaches Valid
    // collects both reasons and raises one alert naming both.
    if (m_onlyValid && grade == SpotGrade::Valid && !m_wanted.isEmpty()) {
        std::optional<Country> known;
        if (!country.isEmpty())
            known = m_countries.countries().country(country);
        // A country name the country file does not know is still passed to the wanted list, in a
        // Country with its other fields blank.
        if (!known && !country.isEmpty())
            known = Country{country, {}, {}, 0, 0};
        if (m_wanted.wants(call, known ? &*known : nullptr))
            why << tr("wanted");
    }
    if (gradeDue && settings.alertsNeeded(needed))
        why << neededText(needed);
    // The throttle is asked only once there is a reason, so a row with nothing to report leaves
    // the quiet time of its call and band alone.
    if (why.isEmpty() || !m_throttle.letThrough(call, band, m_clock()))
        return;
    const QString summary =
        tr("%1 on %2: %3")
            .arg(QString::fromLatin1(call), BandPlan::name(band), why.join(QStringLiteral(", ")));
    const QString where = country.isEmpty() ? QString() : QStringLiteral(", %1").arg(country);
    const QString body =
        tr("%1 kHz %2, %3%4")
            .arg(QString::number(kHz, 'f', 1), BandPlan::name(mode), gradeWord(grade), where);
    notify(summary, body, summary);
}

// Talk lines bypass the throttle: each call raises an alert, even for the same text twice running.
void SpotGate::alertTalk(const QByteArray& line)
{
    const QString text = QString::fromLatin1(line);
    notify(tr("Talk"), text, tr("Talk: %1").arg(text));
}

void SpotGate::notify(const QString& summary, const QString& body, const QString& spoken)
{
    // The notifier is created at the first notification, unless setNotifier() gave one, and
    // belongs to this object. Speech has no setting here: it follows whenever a speaker is set,
    // even with notification and sound off.
    if (m_notify) {
        if (!m_notifier)
            m_notifier = new DesktopNotifier(this);
        m_notifier->notify(summary, body);
    }
    if (m_soundOn && m_playSound)
        m_playSound();
    if (m_speak)
        m_speak(spoken);
}

void SpotGate::setFilter(const SpotFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    m_changed = true;
}

AlertSettings SpotGate::alertSettings() const
{
    // The order must match the fields of AlertSettings. The last six are all bool, so two swapped
    // ones would still compile and exchange their meaning.
    return {m_wanted.calls(), m_wanted.countries(), m_notify,  m_soundOn,
            m_onlyValid,      m_newCountry,         m_newBand, m_newMode};
}

void SpotGate::setAlertSettings(const AlertSettings& settings)
{
    // Unchanged settings end here, so pressing OK without an edit neither marks the settings for
    // writing nor redraws the DX window's look.
    if (settings == alertSettings())
        return;
    m_wanted.setCalls(settings.calls);
    m_wanted.setCountries(settings.countries);
    m_notify = settings.notify;
    m_soundOn = settings.sound;
    m_onlyValid = settings.onlyValid;
    m_newCountry = settings.newCountry;
    m_newBand = settings.newBand;
    m_newMode = settings.newMode;
    m_changed = true;
    emit wantedChanged();
}

void SpotGate::load(const TIniFile& ini)
{
    m_filter.setHiddenBandNames(
        QString::fromLatin1(ini.ReadString(filterSection, QStringLiteral("Hidden Bands"), {})));
    m_filter.setHiddenModeNames(
        QString::fromLatin1(ini.ReadString(filterSection, QStringLiteral("Hidden Modes"), {})));
    // Calls are separated by commas but countries by semicolons, so a country name may contain a
    // comma. Skipping empty parts keeps an empty entry from becoming one nameless station.
    m_wanted.setCalls(LongSetting::read(ini, alertsSection, QStringLiteral("Wanted Calls"))
                          .split(QLatin1Char(','), Qt::SkipEmptyParts));
    m_wanted.setCountries(LongSetting::read(ini, alertsSection, QStringLiteral("Wanted Countries"))
                              .split(QLatin1Char(';'), Qt::SkipEmptyParts));
    m_notify = ini.ReadInteger(alertsSection, QStringLiteral("Notify"), 1) != 0;
    m_soundOn = ini.ReadInteger(alertsSection, QStringLiteral("Sound"), 1) != 0;
    m_onlyValid = ini.ReadInteger(alertsSection, onlyValidKey, 0) != 0;
    const QStringList words =
        QString::fromLatin1(ini.ReadString(alertsSection, neededKey, {})).split(QLatin1Char(','));
    // The stored words are those of neededText(), compared without regard to case or surrounding
    // blanks. Changing those texts would make choices already in a file go unrecognised.
    const auto chosen = [&words](Needed kind) {
        return std::any_of(words.cbegin(), words.cend(), [kind](const QString& word) {
            return word.trimmed().compare(neededText(kind), Qt::CaseInsensitive) == 0;
        });
    };
    m_newCountry = chosen(Needed::NewCountry);
    m_newBand = chosen(Needed::NewBand);
    m_newMode = chosen(Needed::NewMode);
    // Emitted even if nothing differs, and without touching m_changed: reading the settings is not
    // a change by the operator.
    emit wantedChanged();
}

void SpotGate::save(TIniFile& ini) const
{
    if (!m_changed)
        return;
    ini.WriteString(filterSection, QStringLiteral("Hidden Bands"),
                    m_filter.hiddenBandNames().toLatin1());
    ini.WriteString(filterSection, QStringLiteral("Hidden Modes"),
                    m_filter.hiddenModeNames().toLatin1());
    LongSetting::write(ini, alertsSection, QStringLiteral("Wanted Calls"),
                       m_wanted.calls().join(QLatin1Char(',')), ',');
    LongSetting::write(ini, alertsSection, QStringLiteral("Wanted Countries"),
                       m_wanted.countries().join(QLatin1Char(';')), ';');
    ini.WriteInteger(alertsSection, QStringLiteral("Notify"), m_notify ? 1 : 0);
    ini.WriteInteger(alertsSection, QStringLiteral("Sound"), m_soundOn ? 1 : 0);
    // The entries of the spot table's alerts go into the file once they are
    // chosen (and stay to say they were turned off again).
    if (m_onlyValid || hasEntry(ini, alertsSection, onlyValidKey))
        ini.WriteInteger(alertsSection, onlyValidKey, m_onlyValid ? 1 : 0);
    const AlertSettings settings = alertSettings();
    QStringList needed;
    for (Needed kind : neededKinds) {
        if (settings.alertsNeeded(kind))
            needed << neededText(kind);
    }
    // With every kind switched off, an existing entry is overwritten with an empty list. Leaving
    // it alone would bring the old kinds back at the next load.
    if (!needed.isEmpty() || hasEntry(ini, alertsSection, neededKey))
        ini.WriteString(alertsSection, neededKey, needed.join(QLatin1Char(',')).toLatin1());
}

void SpotGate::FilterClick()
{
    SpotFilterDialog dialog(m_window);
    dialog.setFilter(m_filter);
    // exec() runs its own event loop, so spots that arrive while the dialog is open are still
    // judged by the old filter.
    if (dialog.exec() == QDialog::Accepted)
        setFilter(dialog.filter());
}

void SpotGate::AlertsClick()
{
    AlertsDialog dialog(m_window);
    dialog.setSettings(alertSettings());
    // The dialog gets a pointer to the country file in use, not a copy, together with the text
    // describing its state.
    dialog.setCountries(&m_countries.countries(), m_countries.state());
    if (dialog.exec() == QDialog::Accepted)
        setAlertSettings(dialog.settings());
}
