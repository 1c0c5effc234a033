// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Amateur bands from 2200 m to 70 cm, and the operating modes a spot can
// name. A frequency outside every band is Band::Other; the mode of a spot
// comes from its comment where the comment names one, otherwise from the
// usual use of that part of the band.

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <span>

enum class Band {
    B2200m,
    B630m,
    B160m,
    B80m,
    B60m,
    B40m,
    B30m,
    B20m,
    B17m,
    B15m,
    B12m,
    B10m,
    B6m,
    B4m,
    B2m,
    B125cm,
    B70cm,
    Other
};

enum class Mode { CW, SSB, AM, FM, RTTY, PSK, FT8, FT4, Digital, Other };

namespace BandPlan {

std::span<const Band> bands(); // every band, Other last
std::span<const Mode> modes(); // every mode, Other last

Band bandOf(double kHz);
// The lowest and highest frequency of a band in kHz (both in it); nothing
// for Band::Other.
struct Edges
{
    double lowKHz;
    double highKHz;
};
std::optional<Edges> edges(Band band);
QString name(Band band); // "20m", "70cm", "other"
QString name(Mode mode); // "CW", "FT8", "other"
std::optional<Band> bandNamed(const QString& name);
std::optional<Mode> modeNamed(const QString& name);

// The mode a comment names ("CW", "FT8 -12dB", "PSK31"), looked for word by
// word, without regard to case.
std::optional<Mode> modeInComment(QByteArrayView comment);
// The usual mode at this frequency.
Mode modeAt(double kHz);

} // namespace BandPlan
