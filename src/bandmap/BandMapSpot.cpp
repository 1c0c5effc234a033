// SPDX-License-Identifier: GPL-3.0-or-later
#include "BandMapSpot.h"

#include "SpotRowRoles.h"

#include <QAbstractItemModel>
#include <QStringList>

#include <algorithm>
#include <cmath>

// Reads one band's visible rows from the model into a sorted list of plain values, steps an index
// through such a list, and words or shades a single spot. The list is a snapshot: each entry keeps
// its model row from before the sorting, so it leads back to its row only until the model changes.
// A row that gives no band is placed by its frequency, and negative counts and ages become 0.
// Spots equal in frequency and call stay in model order, so repeated reads do not swap them.
std::vector<BandMapSpot> bandSpots(const QAbstractItemModel& model, Band band)
{
    std::vector<BandMapSpot> spots;
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex at = model.index(row, 0);
        if (at.data(SpotRowRoles::Hidden).toBool())
            continue;
        const double kHz = at.data(SpotRowRoles::KHz).toDouble();
        const QVariant bandValue = at.data(SpotRowRoles::Band);
        const Band rowBand = bandValue.isValid() ? Band(bandValue.toInt()) : BandPlan::bandOf(kHz);
        if (rowBand != band)
            continue;
        BandMapSpot spot;
        spot.kHz = kHz;
        spot.call = at.data(SpotRowRoles::Call).toString();
        spot.mode = Mode(at.data(SpotRowRoles::Mode).toInt());
        spot.grade = SpotGrade(at.data(SpotRowRoles::Grade).toInt());
        spot.skimmers = std::max(0, at.data(SpotRowRoles::Skimmers).toInt());
        spot.ageMinutes = std::max(0, at.data(SpotRowRoles::AgeMinutes).toInt());
        spot.needed = Needed(at.data(SpotRowRoles::Needed).toInt());
        spot.row = row;
        spots.push_back(std::move(spot));
    }
    std::stable_sort(spots.begin(), spots.end(), [](const BandMapSpot& a, const BandMapSpot& b) {
        if (a.kHz != b.kHz)
            return a.kHz < b.kHz;
        return a.call < b.call;
    });
    return spots;
}

namespace BandMapOrder {

int moved(const std::vector<BandMapSpot>& spots, int current, Move move, double nearKHz)
{
    const int count = int(spots.size());
    if (count == 0)
        return -1;
    if (move == Move::First)
        return 0;
    if (move == Move::Last)
        return count - 1;
    // Also catches an index left over from a longer list. When two spots are equally near, the
    // lower in frequency is taken.
    if (current < 0 || current >= count) {
        if (nearKHz < 0)
            return 0;
        const auto nearest = std::min_element(
            spots.begin(), spots.end(), [nearKHz](const BandMapSpot& a, const BandMapSpot& b) {
                return std::abs(a.kHz - nearKHz) < std::abs(b.kHz - nearKHz);
            });
        return int(nearest - spots.begin());
    }
    // Indexes rise with frequency, so Down adds one; the clamp makes a step past either end stay
    // where it is.
    return std::clamp(current + (move == Move::Down ? 1 : -1), 0, count - 1);
}

} // namespace BandMapOrder

namespace BandMapText {

QString frequency(double kHz)
{
    // Rounded once, before splitting, so that a carry reaches all parts: 13999.96 becomes 140000
    // and reads "14.000.0".
    const qint64 hundreds = std::llround(kHz * 10.0); // of Hz
    const qint64 mhz = hundreds / 10000;
    const qint64 khz = (hundreds / 10) % 1000;
    const qint64 rest = hundreds % 10;
    // The kHz are padded to three digits, so 7005 reads "7.005.0" and not "7.5.0".
    return QStringLiteral("%1.%2.%3")
        .arg(mhz)
        .arg(khz, 3, 10, QLatin1Char('0'))
        .arg(rest);
}

namespace {

// "no skimmers", "1 skimmer", "5 skimmers".
QString counted(int n, const QString& none, const char* one)
{
    if (n == 0)
        return none;
    return n == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                  : QStringLiteral("%1 %2s").arg(n).arg(QLatin1String(one));
}

} // namespace

QString spoken(const BandMapSpot& spot)
{
    QStringList parts{frequency(spot.kHz), spot.call, gradeWord(spot.grade)};
    parts << counted(spot.skimmers, QStringLiteral("no skimmers"), "skimmer");
    parts << counted(spot.ageMinutes, QStringLiteral("under a minute"), "minute");
    const QString needed = neededText(spot.needed);
    // An empty text is left out, so that the phrase does not end in a comma.
    if (!needed.isEmpty())
        parts << needed;
    return parts.join(QStringLiteral(", "));
}

QString neededMark(Needed needed)
{
    // With no default, a compiler that checks switches can point out a value added to the enum
    // later.
    switch (needed) {
    case Needed::NewCountry:
    case Needed::NewBand:
    case Needed::NewMode: return neededText(needed);
    case Needed::Worked:
    case Needed::WorkedConfirmed:
    case Needed::Nothing: break;
    }
    return {};
}

double ageOpacity(int ageMinutes)
{
    // The clamp keeps the result between MinOpacity and 1. At 15 minutes half of the 0.6 range is
    // gone, which gives 0.7; an hour gives 0.4, as 30 minutes does.
    const double age = std::clamp(double(ageMinutes), 0.0, double(FadedAfterMinutes));
    return 1.0 - (1.0 - MinOpacity) * age / FadedAfterMinutes;
}

} // namespace BandMapText
