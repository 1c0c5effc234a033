// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of the spot table: frequencies as shown and as spoken, band and
// mode names in a sentence, and why a row has its grade and why it is shown
// or hidden.

#include "BandPlan.h"

#include <QDateTime>
#include <QString>

class SpotFilter;
struct SpotRow;

namespace SpotTexts {

// "14025.1": kHz, one decimal.
QString kHzText(double kHz);
// "14.025.1": MHz, kHz and hundreds of Hz, the way a band map is read out;
// "1.830.5", "144.300.0".
QString spokenFrequency(double kHz);
// What a screen reader says of a row that became valid:
// "14.025.1, Q9XYZ, valid".
QString spokenValid(double kHz, const QByteArray& call);

// "20 m", "70 cm", "other bands".
QString bandWords(Band band);
// "CW", "FT8", "other modes".
QString modeWords(Mode mode);

// Why the row has its grade, at `now`: "Valid: heard by 4 skimmers (DL1ABC,
// OH2XYZ, SM5AAA, ...) in the last 3 minutes", "Busted: probably Q9XYZ (7
// skimmers at 14025.1)", "Moved: valid at 14030.2 kHz 4 minutes ago; 1
// skimmer here so far", "Not yet graded: spotted by Q1ABC only, no skimmer
// has heard it".
QString gradeReason(const SpotRow& row, const QDateTime& now);
// Why the filter shows or hides a spot of this band and mode: "Hidden: 6 m
// is off in the band filter", "Shown: 20 m and CW are on in the filter".
QString filterReason(Band band, Mode mode, const SpotFilter& filter);

} // namespace SpotTexts
