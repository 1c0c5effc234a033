// SPDX-License-Identifier: GPL-3.0-or-later
// nodesim's skimmer feed: every line a skimmer's spot in the node's layout,
// each station heard by several skimmers in a round and again minutes
// later, busted calls at about 1 in 100, stations moving now and then, and
// the rate on the clock it is given.
#include "SkimmerFeed.h"
#include "SpotReport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using namespace NodeSim;

namespace {

const QDateTime start(QDate(2026, 12, 25), QTime(23, 59, 30), Qt::UTC);

struct Heard
{
    double atMs = 0; // the clock of the take that gave it
    QByteArray line;
    Spot spot;
};

// Drives the feed the way nodesim does, the clock stepping stepMs at a time.
std::vector<Heard> listen(SkimmerFeed& feed, double untilMs, double stepMs = 100)
{
    std::vector<Heard> heard;
    for (double t = stepMs; t <= untilMs; t += stepMs) {
        const QByteArray bytes = feed.take(t, 4096);
        for (QByteArray line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            line.append('\n');
            Heard h{t, line, SpotReader::read(line).value_or(Spot())};
            heard.push_back(h);
        }
    }
    return heard;
}

std::set<QByteArray> stationsOf(const SkimmerFeed& feed)
{
    const auto calls = feed.stationCalls();
    return {calls.begin(), calls.end()};
}

// Reports of one station close together: a round of skimmers hearing it.
struct Round
{
    double firstMs = 0, lastMs = 0;
    std::vector<QByteArray> skimmers;
    std::vector<double> kHz;
};

// The rounds of each true call: reports less than 30 s apart belong together.
std::map<QByteArray, std::vector<Round>> roundsOf(const std::vector<Heard>& heard,
                                                  const std::set<QByteArray>& stations)
{
    std::map<QByteArray, std::vector<Round>> rounds;
    for (const Heard& h : heard) {
        if (!stations.contains(h.spot.call))
            continue;
        auto& list = rounds[h.spot.call];
        if (list.empty() || h.atMs - list.back().lastMs > 30000)
            list.push_back({h.atMs, h.atMs, {}, {}});
        list.back().lastMs = h.atMs;
        list.back().skimmers.push_back(h.spot.spotter);
        list.back().kHz.push_back(h.spot.kHz);
    }
    return rounds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TEST(SkimmerFeed, everyLineIsASkimmersSpotInTheNodesLayoutAndTheSameSeedGivesTheSameLines)
{
    EXPECT_EQ(spotLine("Q2SKM-#", 14025.1, "Q9XYZ", "CW 12 dB 25 WPM CQ", QTime(12, 34), 30),
              QByteArray("DX de Q2SKM-#:   14025.1  Q9XYZ        CW 12 dB 25 WPM CQ            "
                         "1234Z\r\n"));

    SkimmerFeed feed({7, 20}, start);
    const std::vector<Heard> heard = listen(feed, 60000);
    ASSERT_EQ(heard.size(), 1200u);
    const std::set<QByteArray> skimmers(feed.skimmers().begin(), feed.skimmers().end());

    struct ModeComment
    {
        Mode mode;
        QRegularExpression pattern;
        int seen = 0;
    } modes[] = {
        {Mode::CW, QRegularExpression(R"(^CW \d+ dB \d+ WPM CQ$)")},
        {Mode::RTTY, QRegularExpression(R"(^RTTY \d+ dB 45 BPS CQ$)")},
        {Mode::FT8, QRegularExpression(R"(^FT8 -?\d+ dB CQ$)")},
    };
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const Heard& h = heard[i];
        const std::string where = h.line.toStdString();
        ASSERT_FALSE(h.spot.call.isEmpty()) << where;
        EXPECT_TRUE(h.line.endsWith("\r\n") && h.line.count('\r') == 1) << where;
        EXPECT_TRUE(skimmers.contains(h.spot.spotter) && h.spot.spotter.startsWith('Q') &&
                    h.spot.spotter.endsWith("-#"))
            << where;
        EXPECT_TRUE((SpotReport{h.spot, 6, SourceKind::Node, {}}.fromSkimmer())) << where;
        EXPECT_TRUE(h.spot.call.startsWith('Q') || h.spot.call.startsWith("TQ")) << where;
        EXPECT_NE(h.spot.band, Band::Other) << where;
        // The columns of a node's spot: the frequency ends at 24, the call
        // starts at 26, the comment at 39, the time at 69.
        EXPECT_EQ(h.line.mid(14, 10).trimmed(), h.spot.frequency) << where;
        EXPECT_EQ(h.line.mid(26, 13).trimmed(), h.spot.call) << where;
        EXPECT_EQ(h.line.mid(39, 30).trimmed(), h.spot.comment) << where;
        EXPECT_EQ(h.line.size(), 76) << where;
        // The k-th report falls due at k / 20 s: its time of day from the clock.
        const QTime due = start.addMSecs(qint64(i + 1) * 50).time();
        EXPECT_EQ(h.spot.time, due.toString("hhmm").toLatin1() + "Z") << where;
        int matched = 0;
        for (ModeComment& m : modes) {
            if (m.pattern.match(QString::fromLatin1(h.spot.comment)).hasMatch()) {
                ++matched;
                ++m.seen;
                EXPECT_EQ(h.spot.mode, m.mode) << where;
            }
        }
        EXPECT_EQ(matched, 1) << where;
    }
    for (const ModeComment& m : modes)
        EXPECT_GT(m.seen, 0) << BandPlan::name(m.mode).toStdString();

    const auto text = [](const std::vector<Heard>& lines) {
        QByteArray all;
        for (const Heard& h : lines)
            all += h.line;
        return all;
    };
    SkimmerFeed again({7, 20}, start);
    SkimmerFeed other({8, 20}, start);
    EXPECT_EQ(text(listen(again, 60000)), text(heard));
    EXPECT_NE(text(listen(other, 60000)), text(heard));
}

TEST(SkimmerFeed, stationsAreHeardBySeveralSkimmersInSecondsAndComeRoundAgainMinutesLater)
{
    SkimmerFeed feed({3, 10}, start);
    const std::vector<Heard> heard = listen(feed, 20 * 60000);
    const auto rounds = roundsOf(heard, stationsOf(feed));

    int all = 0, wellHeard = 0, heardAgain = 0;
    std::vector<double> again;
    for (const auto& [call, list] : rounds) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Round& r = list[i];
            ++all;
            const std::set<QByteArray> distinct(r.skimmers.begin(), r.skimmers.end());
            // The duplicates of a feed: one report from each skimmer of the
            // round (a busted report is not the station's).
            EXPECT_EQ(distinct.size(), r.skimmers.size()) << call.constData();
            wellHeard += distinct.size() >= 3;
            EXPECT_LE(r.lastMs - r.firstMs, 10000) << call.constData();
            EXPECT_LE(distinct.size(), 8u) << call.constData();
            if (i > 0) {
                again.push_back(r.firstMs - list[i - 1].lastMs);
                ++heardAgain;
            }
        }
    }
    EXPECT_GT(wellHeard, all * 3 / 4) << wellHeard << " of " << all;
    ASSERT_GT(heardAgain, all / 4);
    EXPECT_GE(*std::min_element(again.begin(), again.end()), 100000);
    EXPECT_GE(median(again), 120000);
    EXPECT_LE(median(again), 300000);
}

// Whether wrong is call with one letter after the digit changed, or with a
// T in front.
bool bustedFrom(const QByteArray& wrong, const QByteArray& call)
{
    if (wrong == "T" + call)
        return true;
    if (wrong.size() != call.size() || wrong.left(2) != call.left(2))
        return false;
    int differ = 0;
    for (qsizetype i = 0; i < call.size(); ++i)
        differ += wrong.at(i) != call.at(i);
    return differ == 1;
}

TEST(SkimmerFeed, aboutOneReportInAHundredIsBustedByOneLetterOrALeadingT)
{
    SkimmerFeed feed({11, 50}, start);
    const std::vector<Heard> heard = listen(feed, 500000); // 25000 reports
    const std::set<QByteArray> stations = stationsOf(feed);
    int busted = 0, leadingT = 0, besideTheStation = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const Spot& s = heard[i].spot;
        if (stations.contains(s.call))
            continue;
        ++busted;
        leadingT += s.call.startsWith('T');
        EXPECT_TRUE(std::any_of(stations.begin(), stations.end(), [&s](const QByteArray& c) {
            return bustedFrom(s.call, c);
        })) << heard[i].line.constData();
        // Mostly other skimmers of the round hear the station meant, within
        // 100 Hz (not where only one or two hear it).
        for (std::size_t j = 0; j < heard.size(); ++j) {
            const Spot& o = heard[j].spot;
            if (std::abs(heard[j].atMs - heard[i].atMs) <= 10000 && bustedFrom(s.call, o.call) &&
                std::abs(o.kHz - s.kHz) <= 0.21 && stations.contains(o.call)) {
                ++besideTheStation;
                break;
            }
        }
    }
    EXPECT_GT(besideTheStation, busted * 3 / 4);
    const double share = double(busted) / double(heard.size());
    EXPECT_GT(share, 0.007);
    EXPECT_LT(share, 0.013);
    EXPECT_GT(leadingT, busted / 6);
    EXPECT_LT(leadingT, busted * 5 / 6);
}

TEST(SkimmerFeed, nowAndThenAStationHasMovedByAFewKilohertzWithinItsBand)
{
    SkimmerFeed feed({5, 20}, start);
    const std::vector<Heard> heard = listen(feed, 40 * 60000);
    const auto rounds = roundsOf(heard, stationsOf(feed));
    int comebacks = 0, moves = 0;
    for (const auto& [call, list] : rounds) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            ++comebacks;
            const double from = median(list[i - 1].kHz);
            const double to = median(list[i].kHz);
            if (std::abs(to - from) <= 0.25)
                continue;
            ++moves;
            const std::string what =
                call.toStdString() + " from " + std::to_string(from) + " to " + std::to_string(to);
            EXPECT_GE(std::abs(to - from), 1.75) << what;
            EXPECT_LE(std::abs(to - from), 5.25) << what;
            EXPECT_EQ(BandPlan::bandOf(from), BandPlan::bandOf(to)) << what;
        }
    }
    EXPECT_GT(moves, 0);
    EXPECT_LT(moves, comebacks / 10) << moves << " moves in " << comebacks;
}

TEST(SkimmerFeed, sendsItsRateOnTheClockGivenWithNoBurstAfterAStallOrAHold)
{
    for (const int rate : {1, 5, 10, 500}) {
        SCOPED_TRACE(rate);
        SkimmerFeed feed({1, rate}, start);
        EXPECT_DOUBLE_EQ(feed.msUntilNext(0), 1000.0 / rate);
        EXPECT_EQ(listen(feed, 60000).size(), std::size_t(60 * rate));

        // A reader that stalled for an hour gets a second's reports, no more.
        const double later = 60000 + 3600000;
        EXPECT_EQ(feed.take(later, 1 << 24).count('\n'), rate);

        // Held, the feed sends nothing; let go, it goes on from then.
        feed.hold(true, later);
        EXPECT_EQ(feed.take(later + 10000, 1 << 24), QByteArray());
        EXPECT_EQ(feed.msUntilNext(later + 10000), -1);
        feed.hold(false, later + 10000);
        EXPECT_EQ(feed.take(later + 10000, 1 << 24), QByteArray());
        EXPECT_EQ(feed.take(later + 11000, 1 << 24).count('\n'), rate);
        EXPECT_EQ(feed.take(later + 12000, 1 << 24).count('\n'), rate);
        // Whole lines whatever the size asked for: one line at least.
        EXPECT_EQ(feed.take(later + 13000, 1).count('\n'), 1);
    }
}

} // namespace
