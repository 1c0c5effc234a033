// SPDX-License-Identifier: GPL-3.0-or-later
// Wanted calls with wild cards, wanted countries, and the ten quiet minutes
// between two alerts for one call on one band.
#include "Alerts.h"
#include "CountryFile.h"

#include <gtest/gtest.h>

namespace {

// Checks the pieces behind an alert: matching a call against a pattern, deciding from calls and
// countries whether a spot is wanted, and holding back repeats. The tests share no state, and the
// throttle is handed its times, so ten minutes pass without waiting.
TEST(Wildcards, matchAsTheOperatorWritesThem)
{
    struct Row
    {
        const char* pattern;
        const char* call;
        bool matches;
    };
    // A star stands for any run of characters, even none, and a question mark for exactly one. The
    // pattern has to cover the whole call, so Q9* refuses Q1Q9.
    const Row rows[] = {
        {"Q9XYZ", "Q9XYZ", true},
        {"Q9XYZ", "q9xyz", true},
        {"q9xyz", "Q9XYZ", true},
        {"Q9XYZ", "Q9XYZA", false},
        {"Q9XYZ", "Q9XY", false},
        {"Q9*", "Q9XYZ", true},
        {"Q9*", "Q9", true},
        {"Q9*", "Q1Q9", false},
        {"*/P", "Q1ABC/P", true},
        {"*/P", "Q1ABC/PM", false},
        {"*/P", "Q1ABC", false},
        {"Q?XYZ", "Q9XYZ", true},
        {"Q?XYZ", "QXYZ", false},
        {"*", "Q1ABC", true},
        {"Q*X*Z", "Q9AXBZ", true},
        {"Q*X*Z", "Q9AXBZY", false},
        {"**Q9**", "AQ9B", true},
        {"Q9/*", "Q9/Q1ABC/P", true},
        {"*Q1ABC*", "Q9/Q1ABC/P", true},
        {"", "Q1ABC", false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Wildcard::matches(r.pattern, r.call), r.matches) << r.pattern << " ~ " << r.call;
}

TEST(Wildcards, manyStarsDoNotBlowUp)
{
    // Forty-one stars against 200 letters without a B: a matcher trying each way to share the
    // letters among the stars would practically never finish.
    const QByteArray pattern = QByteArray("*A").repeated(40) + "*B";
    EXPECT_FALSE(Wildcard::matches(pattern, QByteArray(200, 'A')));
}

TEST(WantedList, callsAndCountriesBothMakeASpotWanted)
{
    WantedList wanted;
    // Entries are trimmed and put in capitals, then repeats and empty ones are dropped, keeping
    // the first one's place.
    wanted.setCalls({" q9xyz ", "*/P", "Q9XYZ", ""});
    wanted.setCountries({"Republic of Q1", "q7"});
    EXPECT_EQ(wanted.calls(), (QStringList{"Q9XYZ", "*/P"}));

    Country republic{"Republic of Q1", "Q1", "NA", 5, 8};
    Country islands{"Q7 Islands", "Q7", "OC", 32, 62};
    Country kingdom{"Kingdom of Q9", "Q9", "EU", 14, 28};
    EXPECT_TRUE(wanted.wants("Q9XYZ", nullptr));
    EXPECT_TRUE(wanted.wants("Q8AA/P", nullptr));
    EXPECT_TRUE(wanted.wants("Q1AA", &republic));
    EXPECT_TRUE(wanted.wants("Q7AA", &islands)); // by main prefix
    EXPECT_FALSE(wanted.wants("Q9AA", &kingdom));
    // Q1AA was wanted only through its country, so without one nothing matches.
    EXPECT_FALSE(wanted.wants("Q1AA", nullptr));
}

TEST(AlertThrottle, oneAlertPerCallAndBandInTenMinutes)
{
    AlertThrottle throttle;
    const QDateTime t0(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    EXPECT_TRUE(throttle.letThrough("Q9XYZ", Band::B20m, t0));
    EXPECT_FALSE(throttle.letThrough("Q9XYZ", Band::B20m, t0.addSecs(60)));
    EXPECT_FALSE(throttle.letThrough("q9xyz", Band::B20m, t0.addSecs(599)));
    EXPECT_TRUE(throttle.letThrough("Q9XYZ", Band::B40m, t0.addSecs(60)));  // other band
    EXPECT_TRUE(throttle.letThrough("Q9XYA", Band::B20m, t0.addSecs(60)));  // other call
    // The refusals at 60 and 599 seconds did not extend the wait; this pass starts a new one, so
    // 900, only 300 later, is refused.
    EXPECT_TRUE(throttle.letThrough("Q9XYZ", Band::B20m, t0.addSecs(600))); // ten minutes on
    EXPECT_FALSE(throttle.letThrough("Q9XYZ", Band::B20m, t0.addSecs(900)));
}

} // namespace
