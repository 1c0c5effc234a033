// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spot as the band map shows it: the values of one row of the spot table,
// read through its data roles (SpotRowRoles) and nothing else, so any model
// that answers them will do. bandSpots() gives the rows of one band that
// the filter does not hide, in frequency order (then by call): the order
// the map draws them in and the keyboard moves through.

#include "BandPlan.h"
#include "Needed.h"
#include "SpotGrade.h"

#include <QString>
#include <vector>

class QAbstractItemModel;

struct BandMapSpot
{
    double kHz = 0;
    QString call;
    Mode mode = Mode::Other;
    SpotGrade grade = SpotGrade::Unknown;
    int skimmers = 0;
    int ageMinutes = 0;
    Needed needed = Needed::Nothing;
    int row = -1; // in the model

    friend bool operator==(const BandMapSpot&, const BandMapSpot&) = default;
};

std::vector<BandMapSpot> bandSpots(const QAbstractItemModel& model, Band band);

// How the keyboard moves through the spots (in frequency order, the lowest
// at the top): Up to the one below in frequency, Down to the one above,
// First and Last to the ends; at an end it stays. With no spot under the
// keyboard yet (current -1), any move starts at the spot nearest `nearKHz`
// (the radio's frequency, when known), else at the first. -1 for no spots.
namespace BandMapOrder {
enum class Move { Up, Down, First, Last };
int moved(const std::vector<BandMapSpot>& spots, int current, Move move, double nearKHz = -1);
} // namespace BandMapOrder

namespace BandMapText {

// The frequency as MHz.kHz.hundreds of Hz: 14025.1 kHz is "14.025.1".
QString frequency(double kHz);
// What a screen reader says of the spot:
// "14.025.1, Q9XYZ, valid, 5 skimmers, 2 minutes, new band".
QString spoken(const BandMapSpot& spot);
// The needed words shown beside the call: only what is new (a country, a
// band or a mode); empty otherwise.
QString neededMark(Needed needed);
// How strongly a spot of this age is drawn, from 1 (just heard) down to
// MinOpacity (half an hour and older).
double ageOpacity(int ageMinutes);
constexpr double MinOpacity = 0.4;
constexpr int FadedAfterMinutes = 30;

} // namespace BandMapText
