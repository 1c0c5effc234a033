// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotFilter.h"

#include "Spot.h"

// Decides whether a spot is shown; both its band and its mode must be. The sets hold what is
// hidden, so a filter with empty sets shows everything. For the settings, the sets become
// comma-separated names through BandPlan and are read back the same way.
bool SpotFilter::shows(const Spot& spot) const
{
    return showsBand(spot.band) && showsMode(spot.mode);
}

void SpotFilter::setBandShown(Band band, bool shown)
{
    if (shown)
        m_hiddenBands.erase(band);
    else
        m_hiddenBands.insert(band);
}

void SpotFilter::setModeShown(Mode mode, bool shown)
{
    if (shown)
        m_hiddenModes.erase(mode);
    else
        m_hiddenModes.insert(mode);
}

namespace {

template <typename T> QString joinNames(const std::set<T>& items)
{
    QStringList names;
    // A set runs in enum order, so the same hidden items give the same text in whatever order they
    // were hidden.
    for (T item : items)
        names << BandPlan::name(item);
    return names.join(QLatin1Char(','));
}

} // namespace

QString SpotFilter::hiddenBandNames() const
{
    return joinNames(m_hiddenBands);
}

QString SpotFilter::hiddenModeNames() const
{
    return joinNames(m_hiddenModes);
}

void SpotFilter::setHiddenBandNames(const QString& names)
{
    // The new list replaces the old one; an empty text shows every band again.
    m_hiddenBands.clear();
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto band = BandPlan::bandNamed(name))
            m_hiddenBands.insert(*band);
    }
}

void SpotFilter::setHiddenModeNames(const QString& names)
{
    m_hiddenModes.clear();
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const auto mode = BandPlan::modeNamed(name))
            m_hiddenModes.insert(*mode);
    }
}
