// SPDX-License-Identifier: GPL-3.0-or-later
// What a spot is needed for, over a small log: a country, band or mode not
// yet worked before a call worked before, countries from DXCC numbers by
// the calls that carry them, and only the call's rules without countries.
#include "LogIndex.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// The country table of the tests: by the call's first two characters.
QString countryOf(QByteArrayView call)
{
    static const QHash<QByteArray, QString> countries{
        {"Q9", QStringLiteral("Kingdom of Q9")}, {"Q1", QStringLiteral("Republic of Q1")},
        {"Q7", QStringLiteral("Q7 Islands")},    {"Q8", QStringLiteral("Republic of Q8")},
        {"Q3", QStringLiteral("Land of Q3")},    {"Q4", QStringLiteral("Land of Q4")},
    };
    return countries.value(call.first(std::min<qsizetype>(2, call.size())).toByteArray());
}

LogQso qso(const char* call, Band band, ModeClass mode, std::uint16_t dxcc = 0,
           bool confirmed = false)
{
    return {call, band, mode, dxcc, confirmed};
}

LogIndex smallLog(bool countries)
{
    LogIndex::Calls calls;
    calls.add(qso("Q9XYZ", Band::B20m, ModeClass::CW));
    calls.add(qso("Q9XYZ", Band::B20m, ModeClass::CW, 0, true));
    calls.add(qso("Q9ABC", Band::B40m, ModeClass::Phone));
    calls.add(qso("Q1ABC", Band::B20m, ModeClass::Digital));
    // DXCC 111 is Q7 Islands by two calls of three: the Q8 call the logger
    // gave that number to counts for the islands, not for its prefix.
    calls.add(qso("Q7AAA", Band::B20m, ModeClass::CW, 111));
    calls.add(qso("Q7BBB", Band::B20m, ModeClass::CW, 111));
    calls.add(qso("Q8ZZZ", Band::B15m, ModeClass::CW, 111));
    // A QSO without band or mode still works its country.
    calls.add(qso("Q3AAA", Band::Other, ModeClass::Other));
    LogIndex index;
    if (countries)
        index.setCountryLookup(countryOf);
    index.replace(std::move(calls), {});
    return index;
}

struct SpotCase
{
    const char* call;
    Band band;
    Mode mode;
    const char* country; // empty: the index looks it up
    Needed withCountries;
    Needed withoutCountries;
};

const SpotCase spotCases[] = {
    {"Q5XYZ", Band::B20m, Mode::CW, "Land of Q5", Needed::NewCountry, Needed::Nothing},
    {"Q9NEW", Band::B15m, Mode::CW, "Kingdom of Q9", Needed::NewBand, Needed::Nothing},
    {"Q9NEW", Band::B20m, Mode::FT8, "Kingdom of Q9", Needed::NewMode, Needed::Nothing},
    {"Q9NEW", Band::B40m, Mode::CW, "Kingdom of Q9", Needed::Nothing, Needed::Nothing},
    {"Q9NEW", Band::B20m, Mode::AM, "Kingdom of Q9", Needed::Nothing, Needed::Nothing},
    {"Q9XYZ", Band::B20m, Mode::CW, "Kingdom of Q9", Needed::WorkedConfirmed,
     Needed::WorkedConfirmed},
    {"q9xyz", Band::B40m, Mode::SSB, "Kingdom of Q9", Needed::WorkedConfirmed,
     Needed::WorkedConfirmed},
    {"Q9ABC", Band::B40m, Mode::SSB, "Kingdom of Q9", Needed::Worked, Needed::Worked},
    // The most wanted first: a new band or mode for the country before
    // the call worked.
    {"Q9ABC", Band::B17m, Mode::SSB, "Kingdom of Q9", Needed::NewBand, Needed::Worked},
    {"Q1ABC", Band::B20m, Mode::RTTY, "Republic of Q1", Needed::Worked, Needed::Worked},
    {"Q1ABC", Band::B20m, Mode::CW, "Republic of Q1", Needed::NewMode, Needed::Worked},
    {"Q1ABC", Band::B40m, Mode::CW, "Republic of Q1", Needed::NewBand, Needed::Worked},
    {"Q8NEW", Band::B15m, Mode::CW, "Republic of Q8", Needed::NewCountry, Needed::Nothing},
    {"Q8ZZZ", Band::B15m, Mode::CW, "Republic of Q8", Needed::NewCountry, Needed::Worked},
    {"Q7NEW", Band::B15m, Mode::CW, "Q7 Islands", Needed::Nothing, Needed::Nothing},
    {"Q7NEW", Band::B15m, Mode::SSB, "Q7 Islands", Needed::NewMode, Needed::Nothing},
    // Off every band or of no known mode: no band or mode rule.
    {"Q9NEW", Band::Other, Mode::Other, "Kingdom of Q9", Needed::Nothing, Needed::Nothing},
    {"Q3BBB", Band::B20m, Mode::CW, "Land of Q3", Needed::NewBand, Needed::Nothing},
    // No country given: the index asks the lookup.
    {"Q4ABC", Band::B20m, Mode::CW, "", Needed::NewCountry, Needed::Nothing},
    {"Q9NEW", Band::B15m, Mode::CW, "", Needed::NewBand, Needed::Nothing},
    // A call the lookup has no country for: only the call's rules.
    {"Q5ABC", Band::B20m, Mode::CW, "", Needed::Nothing, Needed::Nothing},
};

TEST(Needed, spotsOverASmallLog)
{
    const LogIndex with = smallLog(true);
    const LogIndex without = smallLog(false);
    for (const SpotCase& c : spotCases) {
        const std::string what = std::string(c.call) + " " + BandPlan::name(c.band).toStdString() +
                                 " " + BandPlan::name(c.mode).toStdString();
        EXPECT_EQ(
            neededText(with.neededFor(c.call, c.band, c.mode, QString::fromLatin1(c.country))),
            neededText(c.withCountries))
            << what;
        EXPECT_EQ(
            neededText(without.neededFor(c.call, c.band, c.mode, QString::fromLatin1(c.country))),
            neededText(c.withoutCountries))
            << what << " without countries";
    }
}

TEST(Needed, countriesFollowTheLookupGivenLater)
{
    LogIndex index = smallLog(false);
    EXPECT_EQ(index.neededFor("Q5XYZ", Band::B20m, Mode::CW, "Land of Q5"), Needed::Nothing);
    index.setCountryLookup(countryOf);
    EXPECT_EQ(index.neededFor("Q5XYZ", Band::B20m, Mode::CW, "Land of Q5"), Needed::NewCountry);
    EXPECT_EQ(index.neededFor("Q9NEW", Band::B15m, Mode::CW, "Kingdom of Q9"), Needed::NewBand);
    // Another country file: every call is looked up again.
    index.setCountryLookup([](QByteArrayView) { return QStringLiteral("One World"); });
    EXPECT_EQ(index.neededFor("Q5XYZ", Band::B15m, Mode::CW, "One World"), Needed::Nothing);
    EXPECT_EQ(index.neededFor("Q5XYZ", Band::B10m, Mode::CW, "One World"), Needed::NewBand);
}

TEST(Needed, appendedQsosAndTheLastRecordCount)
{
    LogIndex index;
    index.setCountryLookup(countryOf);
    LogIndex::Calls first;
    first.add(qso("Q9XYZ", Band::B20m, ModeClass::CW));
    index.replace(std::move(first), {});
    EXPECT_EQ(index.neededFor("Q1ABC", Band::B20m, Mode::CW, {}), Needed::NewCountry);

    LogIndex::Calls tail;
    tail.add(qso("Q1ABC", Band::B20m, ModeClass::CW, 0, true));
    index.append({}, std::move(tail));
    EXPECT_EQ(index.qsoCount(), 2);
    EXPECT_EQ(index.neededFor("Q1ABC", Band::B20m, Mode::CW, {}), Needed::WorkedConfirmed);
    EXPECT_EQ(index.neededFor("Q1ZZZ", Band::B40m, Mode::CW, {}), Needed::NewBand);

    // The last record came with its <EOR>: now among the others, once.
    LogIndex::Calls added;
    added.add(qso("Q1ABC", Band::B20m, ModeClass::CW, 0, true));
    added.add(qso("Q1ABC", Band::B40m, ModeClass::Phone));
    index.append(added, {});
    EXPECT_EQ(index.qsoCount(), 3);
    EXPECT_EQ(index.callCount(), 2);
    EXPECT_EQ(index.neededFor("Q1ZZZ", Band::B40m, Mode::CW, {}), Needed::Nothing);
    EXPECT_EQ(index.neededFor("Q1ABC", Band::B40m, Mode::SSB, {}), Needed::WorkedConfirmed);
}

TEST(Needed, modeClassesOfSpots)
{
    const std::pair<Mode, ModeClass> table[] = {
        {Mode::CW, ModeClass::CW},           {Mode::SSB, ModeClass::Phone},
        {Mode::AM, ModeClass::Phone},        {Mode::FM, ModeClass::Phone},
        {Mode::RTTY, ModeClass::Digital},    {Mode::PSK, ModeClass::Digital},
        {Mode::FT8, ModeClass::Digital},     {Mode::FT4, ModeClass::Digital},
        {Mode::Digital, ModeClass::Digital}, {Mode::Other, ModeClass::Other},
    };
    for (const auto& [mode, modeClass] : table)
        EXPECT_EQ(ModeClasses::of(mode), modeClass) << BandPlan::name(mode).toStdString();
}

} // namespace
