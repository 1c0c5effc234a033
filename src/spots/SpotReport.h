// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One report of a spot as a source delivered it: the spot read from the
// line, which source (its COM number, and whether it is a human cluster node
// or a skimmer feed) and when it arrived. Every source's reports, the
// Monitor port's included, meet in the spot table.

#include "Spot.h"

#include <QDateTime>
#include <cstdint>

enum class SourceKind { Node, Skimmer };

struct SpotReport
{
    Spot spot;
    std::uint16_t comNumber = 0; // the source's port
    SourceKind sourceKind = SourceKind::Node;
    QDateTime received; // UTC

    // A skimmer's spot: from a skimmer feed, or a spotter named as skimmers
    // are ("DL1ABC-#") on any source.
    bool fromSkimmer() const
    {
        return sourceKind == SourceKind::Skimmer || spot.spotter.endsWith("-#");
    }
};
