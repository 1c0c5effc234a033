// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotGate.h"

#include "DesktopNotifier.h"
#include "IniFile.h"
#include "LongSetting.h"
#include "Spot.h"
#include "SpotCountries.h"

#include <QAction>
#include <QApplication>

namespace {

const QString filterSection = QStringLiteral("Spot Filter");
const QString alertsSection = QStringLiteral("Spot Alerts");

} // namespace

SpotGate::SpotGate(bool& changed, const SpotCountries& countries, QWidget* window,
                   QObject* parent)
    : QObject(parent), m_changed(changed), m_countries(countries), m_window(window)
{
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
    if (!shown || m_wanted.isEmpty())
        return;
    const std::optional<Country> country = m_countries.countryOf(spot);
    if (m_wanted.wants(spot.call, country ? &*country : nullptr))
        alert(spot, country);
}

bool SpotGate::isWanted(const Spot& spot) const
{
    if (m_wanted.isEmpty())
        return false;
    const std::optional<Country> country = m_countries.countryOf(spot);
    return m_wanted.wants(spot.call, country ? &*country : nullptr);
}

void SpotGate::alert(const Spot& spot, const std::optional<Country>& country)
{
    if (!m_throttle.letThrough(spot.call, spot.band, m_clock()))
        return;
    const QString call = QString::fromLatin1(spot.call);
    const QString where = country ? QStringLiteral(" (%1)").arg(country->name) : QString();
    const QString summary = tr("%1%2 on %3").arg(call, where, BandPlan::name(spot.band));
    const QString body =
        tr("%1 kHz %2, spotted by %3: %4")
            .arg(QString::fromLatin1(spot.frequency), BandPlan::name(spot.mode),
                 QString::fromLatin1(spot.spotter), QString::fromLatin1(spot.comment));
    notify(summary, body, tr("Wanted: %1").arg(summary));
}

void SpotGate::alertTalk(const QByteArray& line)
{
    const QString text = QString::fromLatin1(line);
    notify(tr("Talk"), text, tr("Talk: %1").arg(text));
}

void SpotGate::notify(const QString& summary, const QString& body, const QString& spoken)
{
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
    return {m_wanted.calls(), m_wanted.countries(), m_notify, m_soundOn};
}

void SpotGate::setAlertSettings(const AlertSettings& settings)
{
    if (settings == alertSettings())
        return;
    m_wanted.setCalls(settings.calls);
    m_wanted.setCountries(settings.countries);
    m_notify = settings.notify;
    m_soundOn = settings.sound;
    m_changed = true;
    emit wantedChanged();
}

void SpotGate::load(const TIniFile& ini)
{
    m_filter.setHiddenBandNames(
        QString::fromLatin1(ini.ReadString(filterSection, QStringLiteral("Hidden Bands"), {})));
    m_filter.setHiddenModeNames(
        QString::fromLatin1(ini.ReadString(filterSection, QStringLiteral("Hidden Modes"), {})));
    m_wanted.setCalls(LongSetting::read(ini, alertsSection, QStringLiteral("Wanted Calls"))
                          .split(QLatin1Char(','), Qt::SkipEmptyParts));
    m_wanted.setCountries(LongSetting::read(ini, alertsSection, QStringLiteral("Wanted Countries"))
                              .split(QLatin1Char(';'), Qt::SkipEmptyParts));
    m_notify = ini.ReadInteger(alertsSection, QStringLiteral("Notify"), 1) != 0;
    m_soundOn = ini.ReadInteger(alertsSection, QStringLiteral("Sound"), 1) != 0;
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
}

void SpotGate::FilterClick()
{
    SpotFilterDialog dialog(m_window);
    dialog.setFilter(m_filter);
    if (dialog.exec() == QDialog::Accepted)
        setFilter(dialog.filter());
}

void SpotGate::AlertsClick()
{
    AlertsDialog dialog(m_window);
    dialog.setSettings(alertSettings());
    dialog.setCountries(&m_countries.countries(), m_countries.state());
    if (dialog.exec() == QDialog::Accepted)
        setAlertSettings(dialog.settings());
}
