// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which spots reach the DX window: the bands and the modes the operator
// shows. A new filter shows every band and every mode. A line that is no
// spot is never held back by it.

#include "BandPlan.h"

#include <QStringList>
#include <set>

struct Spot;

class SpotFilter
{
public:
    bool shows(const Spot& spot) const;

    bool showsBand(Band band) const { return !m_hiddenBands.contains(band); }
    bool showsMode(Mode mode) const { return !m_hiddenModes.contains(mode); }
    void setBandShown(Band band, bool shown);
    void setModeShown(Mode mode, bool shown);

    // The hidden ones by name, as the settings file keeps them
    // ("160m,80m"); unknown names are passed over.
    QString hiddenBandNames() const;
    QString hiddenModeNames() const;
    void setHiddenBandNames(const QString& names);
    void setHiddenModeNames(const QString& names);

    friend bool operator==(const SpotFilter&, const SpotFilter&) = default;

private:
    std::set<Band> m_hiddenBands;
    std::set<Mode> m_hiddenModes;
};
