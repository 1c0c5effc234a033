// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a spot is worth to the station, from the station's log: a country
// never worked, a band or a mode not yet worked with the country, a call
// worked before (confirmed or not), or nothing new. Ordered from the most
// wanted down.

#include <QString>

enum class Needed { Nothing, WorkedConfirmed, Worked, NewMode, NewBand, NewCountry };

// The words of the Needed column and of what a screen reader reads; empty
// for nothing new.
inline QString neededText(Needed needed)
{
    switch (needed) {
    case Needed::NewCountry: return QStringLiteral("new country");
    case Needed::NewBand: return QStringLiteral("new band");
    case Needed::NewMode: return QStringLiteral("new mode");
    case Needed::Worked: return QStringLiteral("worked");
    case Needed::WorkedConfirmed: return QStringLiteral("worked, confirmed");
    case Needed::Nothing: break;
    }
    return {};
}
