// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotLogging.h"

#include "IniFile.h"
#include "Spot.h"
#include "SpotCountries.h"

#include <QAction>

namespace {

// Appends spots to a log file while the feature is on. The operator's choice comes in through
// setOn(), which marks the settings as changed; load() calls turn() directly, so reading the
// settings does not. m_on records what was chosen, not whether the file is open, and spotSeen()
// needs both.
const QString logSection = QStringLiteral("Spot Log");

} // namespace

SpotLogging::SpotLogging(bool& changed, const SpotCountries& countries, QObject* parent)
    : QObject(parent), m_changed(changed), m_countries(countries)
{
    m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    SpotLog1 = new QAction(tr("Spot &Log"), this);
    SpotLog1->setCheckable(true);
    SpotLog1->setToolTip(tr("Append every spot to %1").arg(SpotLog::defaultPath()));
}

QList<Feature::Command> SpotLogging::commands()
{
    return {{SpotLog1, [this] { setOn(SpotLog1->isChecked()); }}};
}

void SpotLogging::setOn(bool on)
{
    // The menu action may already have flipped its own tick, so it is set again to agree with
    // m_on.
    if (on == m_on) {
        SpotLog1->setChecked(on);
        return;
    }
    m_changed = true;
    turn(on);
}

void SpotLogging::turn(bool on)
{
    SpotLog1->setChecked(on);
    if (on == m_on)
        return;
    m_on = on;
    m_failed = false;
    if (!on) {
        m_log.close();
        return;
    }
    // After a failed open m_on stays true and the item stays ticked; trying again takes switching
    // off and on.
    if (!m_log.open(SpotLog::defaultPath()))
        emit problem(tr("Spot Log"),
                     tr("Cannot open the spot log %1: %2.").arg(m_log.path(), m_log.errorString()));
}

void SpotLogging::spotSeen(const Spot& spot, bool)
{
    if (!m_on || !m_log.isOpen())
        return;
    const std::optional<Country> country = m_countries.countryOf(spot);
    if (!m_log.append(spot, country ? country->name : QString(), m_clock())) {
        // A run of failures is reported once, and a successful write rearms the message: fail,
        // fail, succeed, fail gives two.
        if (!m_failed)
            emit problem(tr("Spot Log"), tr("Cannot write to the spot log %1: %2.")
                                             .arg(m_log.path(), m_log.errorString()));
        m_failed = true;
    } else {
        m_failed = false;
    }
}

void SpotLogging::load(const TIniFile& ini)
{
    turn(ini.ReadInteger(logSection, QStringLiteral("Enabled"), 0) != 0);
}

void SpotLogging::save(TIniFile& ini) const
{
    if (m_changed)
        ini.WriteInteger(logSection, QStringLiteral("Enabled"), m_on ? 1 : 0);
}
