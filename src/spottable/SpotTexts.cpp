// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotTexts.h"

#include "SpotFilter.h"
#include "SpotMerger.h"

#include <QStringList>
#include <cmath>

namespace {

// The names of a reason's list: the first few, then "...".
constexpr int namesListed = 3;

QString countOf(int n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// A skimmer's call without its "-#".
QString shownCall(const QByteArray& call)
{
    QByteArray c = call;
    if (c.endsWith("-#"))
        c.chop(2);
    return QString::fromLatin1(c);
}

QString names(const SpotRow& row, bool skimmers)
{
    QStringList listed;
    int more = 0;
    for (const auto& s : row.spotters) {
        if (s.skimmer != skimmers)
            continue;
        if (listed.size() < namesListed)
            listed << shownCall(s.call);
        else
            ++more;
    }
    if (more > 0)
        listed << QStringLiteral("...");
    return listed.join(QStringLiteral(", "));
}

// Whole minutes from `since` to `now`, rounded up, at least one: "in the
// last 3 minutes".
int minutesWithin(const QDateTime& since, const QDateTime& now)
{
    const qint64 s = std::max<qint64>(since.secsTo(now), 0);
    return std::max<int>(1, static_cast<int>((s + 59) / 60));
}

QString ago(const QDateTime& when, const QDateTime& now)
{
    const qint64 minutes = std::max<qint64>(when.secsTo(now), 0) / 60;
    if (minutes == 0)
        return QStringLiteral("less than a minute ago");
    return countOf(static_cast<int>(minutes), "minute", "minutes") + QStringLiteral(" ago");
}

QString heardBy(const SpotRow& row, const QDateTime& now)
{
    QDateTime oldest;
    for (const auto& s : row.spotters) {
        if (s.skimmer && (!oldest.isValid() || s.lastReport < oldest))
            oldest = s.lastReport;
    }
    const int minutes = minutesWithin(oldest, now);
    return QStringLiteral("heard by %1 (%2) in the last %3")
        .arg(countOf(row.skimmers(), "skimmer", "skimmers"), names(row, true),
             minutes == 1 ? QStringLiteral("minute") : countOf(minutes, "minute", "minutes"));
}

} // namespace

namespace SpotTexts {

QString kHzText(double kHz)
{
    // Rounded as the spoken frequency is, so both say the same tenth.
    const auto tenths = static_cast<qint64>(std::llround(kHz * 10));
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString spokenFrequency(double kHz)
{
    const auto tenths = static_cast<qint64>(std::llround(kHz * 10));
    const qint64 mhz = tenths / 10000;
    const qint64 khz = (tenths / 10) % 1000;
    const qint64 hundreds = tenths % 10;
    return QStringLiteral("%1.%2.%3").arg(mhz).arg(khz, 3, 10, QLatin1Char('0')).arg(hundreds);
}

QString spokenValid(double kHz, const QByteArray& call)
{
    return QStringLiteral("%1, %2, valid").arg(spokenFrequency(kHz), QString::fromLatin1(call));
}

QString bandWords(Band band)
{
    if (band == Band::Other)
        return QStringLiteral("other bands");
    QString name = BandPlan::name(band); // "20m", "70cm"
    qsizetype unit = name.size();
    while (unit > 0 && !name[unit - 1].isDigit())
        --unit;
    name.insert(unit, QLatin1Char(' '));
    return name;
}

QString modeWords(Mode mode)
{
    return mode == Mode::Other ? QStringLiteral("other modes") : BandPlan::name(mode);
}

QString gradeReason(const SpotRow& row, const QDateTime& now)
{
    const int skimmers = row.skimmers();
    switch (row.grade) {
    case SpotGrade::Busted:
        return QStringLiteral("Busted: probably %1 (%2 at %3)")
            .arg(QString::fromLatin1(row.likelyCall),
                 countOf(row.likelySkimmers, "skimmer", "skimmers"), kHzText(row.likelyKHz));
    case SpotGrade::Valid:
        if (skimmers >= SpotMerger::ValidSkimmers)
            return QStringLiteral("Valid: ") + heardBy(row, now);
        return QStringLiteral("Valid: spotted by %1 and %2").arg(names(row, false), heardBy(row, now));
    case SpotGrade::Moved:
        return QStringLiteral("Moved: valid at %1 kHz %2; %3 here so far")
            .arg(kHzText(row.validKHz), ago(row.validHeard, now),
                 skimmers == 0 ? QStringLiteral("no skimmer")
                               : countOf(skimmers, "skimmer", "skimmers"));
    case SpotGrade::Unknown:
        break;
    }
    if (skimmers == 0)
        return QStringLiteral("Not yet graded: spotted by %1 only, no skimmer has heard it")
            .arg(names(row, false));
    return QStringLiteral("Not yet graded: heard by %1 (%2) so far, %3 are needed")
        .arg(countOf(skimmers, "skimmer", "skimmers"), names(row, true))
        .arg(SpotMerger::ValidSkimmers);
}

QString filterReason(Band band, Mode mode, const SpotFilter& filter)
{
    if (!filter.showsBand(band))
        return QStringLiteral("Hidden: %1 %2 off in the band filter")
            .arg(bandWords(band), QLatin1String(band == Band::Other ? "are" : "is"));
    if (!filter.showsMode(mode))
        return QStringLiteral("Hidden: %1 %2 off in the mode filter")
            .arg(modeWords(mode), QLatin1String(mode == Mode::Other ? "are" : "is"));
    return QStringLiteral("Shown: %1 and %2 are on in the filter").arg(bandWords(band), modeWords(mode));
}

} // namespace SpotTexts
