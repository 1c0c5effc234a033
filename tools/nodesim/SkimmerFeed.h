// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A skimmer feed for nodesim: the spots of automatic CW, RTTY and FT8
// decoders as a skimmer network's telnet node sends them, one line each,
// ended by CR LF:
//
//   DX de Q2SKM-#:   14025.1  Q9XYZ        CW 12 dB 25 WPM CQ            1234Z
//   DX de Q4RX-#:    14085.3  Q7AB         RTTY 15 dB 45 BPS CQ          1234Z
//   DX de Q1DEC-#:   14075.6  Q3KLM        FT8 -12 dB CQ                 1234Z
//
// What real feeds do, it does:
//  - a set of skimmers (fictional Q calls ending "-#") hears a set of
//    stations calling CQ in the CW, RTTY and FT8 parts of the HF bands;
//  - a station is heard in a round: several skimmers (mostly 3 to 8, now
//    and then only 1 or 2) report it within a few seconds, each with its own
//    signal strength and speed, a few rounds of other stations interleaved;
//  - each station comes round again every few minutes;
//  - 1 report in 100 carries a busted call: one letter after the digit
//    changed, or a T put in front (Q9XYZ as Q9XYW or TQ9XYZ), never the
//    call of another station;
//  - now and then (about 1 round in 25) a CW or RTTY station has moved by 2
//    to 5 kHz within its part of the band since it was last heard.
//
// Everything follows from the seed and the clock given: the same seed and
// the same times give the same lines. The clock is in milliseconds from the
// start (startUtc, from which the lines' times HHMMZ are taken). Reports fall
// due at the rate given, evenly: the k-th (from 1) at k / rate seconds. A
// clock that has run more than a second ahead of the last line taken (a
// reader that stalled) moves the schedule on: the missed reports are
// dropped, as a feed drops what a slow reader cannot take. A hold (the
// reader's XOFF) stops the feed; it goes on from the time it is let go.

#include "NodeSession.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdint>
#include <queue>
#include <random>
#include <set>
#include <vector>

namespace NodeSim {

struct SkimmerFeedOptions
{
    std::uint32_t seed = 1;
    int reportsPerSecond = 5; // at least 1
};

class SkimmerFeed final : public NodeOutput
{
public:
    SkimmerFeed(SkimmerFeedOptions options, QDateTime startUtc);

    // Whole lines; at least one when one is due, whatever maxBytes says.
    QByteArray take(double nowMs, qsizetype maxBytes) override;
    double msUntilNext(double nowMs) const override;
    bool finished() const override { return false; } // it goes on forever
    char peek() const override { return 'D'; }       // always between two lines
    void hold(bool held, double nowMs) override;

    // The next report as it would fall due at atMs, outside the schedule
    // (for a benchmark that wants reports as fast as it can read them).
    QByteArray nextLine(double atMs);

    // The skimmers' calls ("Q2SKM-#").
    const std::vector<QByteArray>& skimmers() const { return m_skimmers; }
    // The stations' true calls; a spotted call not among them is busted.
    std::vector<QByteArray> stationCalls() const;

private:
    enum class Kind { Cw, Rtty, Ft8 };
    struct Station
    {
        QByteArray call;
        Kind kind = Kind::Cw;
        int tenthsKHz = 0; // the frequency in 0.1 kHz
        int low = 0;       // the part of the band it stays in, 0.1 kHz
        int high = 0;
        int speed = 0; // WPM for CW
        bool heard = false;
    };
    struct Round
    {
        std::size_t station = 0;
        std::vector<std::size_t> skimmers; // those still to report it
    };

    int pick(int low, int high); // both included
    bool chance(int inHowMany);  // true once in inHowMany
    QByteArray uniqueCall(int letters);
    void startRound(double atMs);
    QByteArray busted(const QByteArray& call);
    QByteArray comment(const Station& station);

    std::mt19937 m_random;
    int m_rate = 5;
    QDateTime m_startUtc;
    std::vector<QByteArray> m_skimmers;
    std::vector<Station> m_stations;
    std::set<QByteArray> m_takenCalls;          // every call made, skimmers' and stations'
    using Due = std::pair<double, std::size_t>; // when a station is heard next, which
    std::priority_queue<Due, std::vector<Due>, std::greater<>> m_nextHeard;
    std::vector<Round> m_rounds; // rounds under way
    std::size_t m_roundsAtOnce = 1;
    std::size_t m_turn = 0; // the round whose skimmer reports next

    // The schedule: reports due from m_originMs on, m_taken of them taken.
    double m_originMs = 0;
    long long m_taken = 0;
    bool m_held = false;
};

} // namespace NodeSim
