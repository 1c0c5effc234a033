// SPDX-License-Identifier: GPL-3.0-or-later
#include "SkimmerFeed.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace NodeSim {

namespace {

struct Segment
{
    int low, high; // 0.1 kHz, both included
};

// Where the stations call: the CW and RTTY parts of the HF bands, and the
// FT8 calling frequencies (a station a few hundred Hz to 2.9 kHz above).
constexpr std::array<Segment, 9> cwSegments{{{18200, 18380},
                                             {35000, 35600},
                                             {70000, 70350},
                                             {101000, 101300},
                                             {140000, 140600},
                                             {180680, 180900},
                                             {210000, 210600},
                                             {248900, 249100},
                                             {280000, 280600}}};
constexpr std::array<Segment, 5> rttySegments{
    {{35800, 35980}, {70400, 70500}, {140800, 140990}, {210800, 210990}, {280800, 280990}}};
constexpr std::array<int, 9> ft8Dials{18400,  35730,  70740,  101360, 140740,
                                      181000, 210740, 249150, 280740};

constexpr int skimmerCount = 24;
constexpr int mostStations = 50000;
// A station comes round again after 2 to 5 minutes.
constexpr int soonestAgainMs = 120000;
constexpr int latestAgainMs = 300000;
// The mean skimmers of a round (3 to 8 most of the time, else 1 or 2), and
// how long a round lasts.
constexpr double meanRound = (1.5 + 6 * 5.5) / 7;
constexpr double roundSeconds = 3.0;

} // namespace

SkimmerFeed::SkimmerFeed(SkimmerFeedOptions options, QDateTime startUtc)
    : m_random(options.seed), m_rate(std::max(1, options.reportsPerSecond)),
      m_startUtc(std::move(startUtc))
{
    for (int i = 0; i < skimmerCount; ++i)
        m_skimmers.push_back(uniqueCall(pick(2, 3)) + "-#");

    // Enough stations that each comes round every few minutes at this rate:
    // a few more than the rounds need, so that a station is due when its turn
    // comes.
    const double meanAgainSeconds = latestAgainMs / 1000.0 * 0.8;
    const int stations =
        std::clamp(int(std::ceil(m_rate * meanAgainSeconds / meanRound)), 40, mostStations);
    for (int i = 0; i < stations; ++i) {
        Station s;
        s.call = uniqueCall(pick(2, 3));
        const int kind = pick(1, 100);
        if (kind <= 85) { // 70 in 100 on CW, 15 on RTTY, 15 on FT8
            s.kind = kind <= 70 ? Kind::Cw : Kind::Rtty;
            const Segment segment =
                s.kind == Kind::Cw ? cwSegments[std::size_t(pick(0, cwSegments.size() - 1))]
                                   : rttySegments[std::size_t(pick(0, rttySegments.size() - 1))];
            s.low = segment.low;
            s.high = segment.high;
            s.tenthsKHz = pick(s.low, s.high);
        } else {
            s.kind = Kind::Ft8;
            s.tenthsKHz = ft8Dials[std::size_t(pick(0, ft8Dials.size() - 1))] + pick(3, 29);
            s.low = s.high = s.tenthsKHz;
        }
        s.speed = pick(18, 35);
        m_stations.push_back(s);
        // First heard one after the other at the pace rounds start.
        m_nextHeard.push({i * meanRound * 1000.0 / m_rate, std::size_t(i)});
    }
    m_roundsAtOnce =
        std::max<std::size_t>(1, std::size_t(std::lround(m_rate * roundSeconds / meanRound)));
}

int SkimmerFeed::pick(int low, int high)
{
    return low + int(m_random() % std::uint32_t(high - low + 1));
}

bool SkimmerFeed::chance(int inHowMany)
{
    return m_random() % std::uint32_t(inHowMany) == 0;
}

QByteArray SkimmerFeed::uniqueCall(int letters)
{
    // Where the short calls run out, a longer one.
    for (int tries = 1;; ++tries) {
        QByteArray call = "Q";
        call.append(char('0' + pick(0, 9)));
        for (int i = 0; i < letters + tries / 20; ++i)
            call.append(char('A' + pick(0, 25)));
        if (m_takenCalls.insert(call).second)
            return call;
    }
}

std::vector<QByteArray> SkimmerFeed::stationCalls() const
{
    std::vector<QByteArray> calls;
    for (const Station& s : m_stations)
        calls.push_back(s.call);
    return calls;
}

void SkimmerFeed::startRound(double atMs)
{
    const std::size_t index = m_nextHeard.top().second;
    m_nextHeard.pop();
    Station& s = m_stations[index];
    if (s.heard && s.kind != Kind::Ft8 && chance(25)) {
        int shift = pick(20, 50) * (chance(2) ? 1 : -1);
        if (s.tenthsKHz + shift < s.low || s.tenthsKHz + shift > s.high)
            shift = -shift;
        s.tenthsKHz = std::clamp(s.tenthsKHz + shift, s.low, s.high);
    }
    s.heard = true;
    m_nextHeard.push({atMs + pick(soonestAgainMs, latestAgainMs), index});

    Round round;
    round.station = index;
    std::vector<std::size_t> all(m_skimmers.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    const int hearing = chance(7) ? pick(1, 2) : pick(3, 8);
    for (int i = 0; i < hearing; ++i) {
        const std::size_t j = std::size_t(pick(i, int(all.size()) - 1));
        std::swap(all[std::size_t(i)], all[j]);
        round.skimmers.push_back(all[std::size_t(i)]);
    }
    m_rounds.push_back(std::move(round));
}

QByteArray SkimmerFeed::busted(const QByteArray& call)
{
    if (chance(3))
        return "T" + call;
    // Among many stations every neighbour of a short call may be taken.
    for (int tries = 0; tries < 50; ++tries) {
        QByteArray wrong = call;
        const qsizetype at = pick(2, int(call.size()) - 1); // a letter after the digit
        char letter = wrong.at(at);
        while (letter == wrong.at(at))
            letter = char('A' + pick(0, 25));
        wrong[at] = letter;
        if (!m_takenCalls.contains(wrong))
            return wrong;
    }
    return "T" + call;
}

QByteArray SkimmerFeed::comment(const Station& s)
{
    switch (s.kind) {
    case Kind::Cw:
        return "CW " + QByteArray::number(pick(3, 35)) + " dB " +
               QByteArray::number(s.speed + pick(-1, 1)) + " WPM CQ";
    case Kind::Rtty:
        return "RTTY " + QByteArray::number(pick(3, 30)) + " dB 45 BPS CQ";
    case Kind::Ft8:
        break;
    }
    return "FT8 " + QByteArray::number(pick(-22, 8)) + " dB CQ";
}

QByteArray SkimmerFeed::nextLine(double atMs)
{
    while (m_rounds.size() < m_roundsAtOnce)
        startRound(atMs);
    // The rounds under way take turns, so each lasts a few seconds.
    const std::size_t r = m_turn++ % m_rounds.size();
    Round& round = m_rounds[r];
    const Station& s = m_stations[round.station];
    const QByteArray& skimmer = m_skimmers[round.skimmers.back()];
    round.skimmers.pop_back();

    const QByteArray call = chance(100) ? busted(s.call) : s.call;
    // Skimmers differ by 100 Hz now and then on CW and RTTY.
    const int tenths = std::clamp(
        s.tenthsKHz + (s.kind != Kind::Ft8 && chance(4) ? pick(0, 1) * 2 - 1 : 0), s.low, s.high);
    const QByteArray line = spotLine(skimmer, tenths / 10.0, call, comment(s),
                                     m_startUtc.addMSecs(qint64(atMs)).time(), 30);
    if (round.skimmers.empty()) {
        std::swap(m_rounds[r], m_rounds.back());
        m_rounds.pop_back();
    }
    return line;
}

QByteArray SkimmerFeed::take(double nowMs, qsizetype maxBytes)
{
    QByteArray out;
    if (m_held)
        return out;
    long long due = (long long)std::floor((nowMs - m_originMs) * m_rate / 1000.0 + 1e-6);
    if (due - m_taken > m_rate) { // more than a second behind
        m_originMs = nowMs - 1000.0;
        m_taken = 0;
        due = m_rate;
    }
    while (m_taken < due && (out.isEmpty() || out.size() < maxBytes)) {
        ++m_taken;
        out.append(nextLine(m_originMs + double(m_taken) * 1000.0 / m_rate));
    }
    return out;
}

double SkimmerFeed::msUntilNext(double nowMs) const
{
    if (m_held)
        return -1;
    return std::max(0.0, m_originMs + double(m_taken + 1) * 1000.0 / m_rate - nowMs);
}

void SkimmerFeed::hold(bool held, double nowMs)
{
    if (m_held && !held) {
        m_originMs = nowMs;
        m_taken = 0;
    }
    m_held = held;
}

} // namespace NodeSim
