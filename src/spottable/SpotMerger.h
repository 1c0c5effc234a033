// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotMerger: the rows of the spot table, merged from the reports of every
// source and graded from them. Plain data; the caller gives the time of
// every call.
//
// A report of a call joins the row of that call on that band whose
// frequency (the median of its latest reports) is within 1 kHz of the
// report's, the nearest such row where there are two; otherwise it starts a
// new row. A row ends 10 minutes after its last report (expire()).
//
// Grades, worked out again for the rows a report or an ending touches (the
// row, its neighbours on the band, and the rows of the same call on the
// band):
//   B busted: the call is one character off (CallDistance) the call of
//     another row on the same band within 0.5 kHz that has at least 3
//     skimmers and at least 3 times as many skimmers as this row;
//   V valid: at least 3 distinct skimmers, or a human spot and at least one
//     skimmer;
//   Q moved: fewer than 3 skimmers here, and the call is valid on the same
//     band more than 1 kHz away (a row still in the store, so heard within
//     the last 10 minutes);
//   ? everything else (a human spot no skimmer has heard among them).
// Where two apply, B comes first: a call one letter off a station that three
// times as many skimmers hear is a misreading even when three skimmers made
// the same one. V comes before Q: a frequency heard well enough is trusted
// where it is.
//
// Memory is bounded: a row keeps the frequencies of its last
// MaxReportsKept reports (for the median) and at most MaxSpottersKept
// spotters (the one heard longest ago goes first); the store keeps at most
// rowCap() rows, and past it the row heard longest ago ends first.

#include "SpotGrade.h"
#include "SpotReport.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SpotRow
{
    struct Spotter
    {
        QByteArray call;
        bool skimmer = false;
        QDateTime lastReport;
    };

    std::uint64_t id = 0;
    QByteArray call;
    Band band = Band::Other;
    Mode mode = Mode::Other; // the latest report's
    double kHz = 0;          // the median of the kept frequencies
    std::vector<double> recentKHz; // at most MaxReportsKept, oldest replaced first
    std::size_t nextSlot = 0;
    std::vector<Spotter> spotters; // distinct, in the order first heard
    int skimmerCount = 0;          // of the spotters, skimmers
    std::vector<std::uint16_t> sources; // COM numbers, ascending
    QDateTime firstHeard;
    QDateTime lastHeard;
    QByteArray comment; // the latest human comment, else the latest skimmer's
    bool humanComment = false;
    std::int64_t reports = 0;

    SpotGrade grade = SpotGrade::Unknown;
    bool everValid = false;
    // Busted: the row it probably is.
    QByteArray likelyCall;
    int likelySkimmers = 0;
    double likelyKHz = 0;
    // Moved: where the call is valid.
    double validKHz = 0;
    QDateTime validHeard;

    int skimmers() const { return skimmerCount; }
    bool heardByHuman() const { return int(spotters.size()) > skimmerCount; }
};

class SpotMerger
{
public:
    static constexpr double JoinKHz = 1.0;
    static constexpr double BustedKHz = 0.5;
    static constexpr int ValidSkimmers = 3;
    static constexpr int BustedFactor = 3;
    static constexpr qint64 RowLifeSeconds = 10 * 60;
    static constexpr std::size_t MaxReportsKept = 32;
    static constexpr std::size_t MaxSpottersKept = 64;
    static constexpr std::size_t DefaultRowCap = 20000;

    // What calls changed since the last takeChanges(), by row id.
    struct Changes
    {
        std::vector<std::uint64_t> added;   // in the order made
        std::vector<std::uint64_t> removed; // ended (may include rows made since)
        std::set<std::uint64_t> changed;    // rows whose values changed
        std::vector<std::uint64_t> graded;  // grade changed, in order (may repeat)
        std::set<std::uint64_t> becameValid; // valid for the first time
    };

    explicit SpotMerger(std::size_t rowCap = DefaultRowCap);

    // `now` stands for the report's time where it has none.
    void add(const SpotReport& report, const QDateTime& now);
    // Ends the rows whose last report is 10 minutes old or older.
    void expire(const QDateTime& now);

    const SpotRow* row(std::uint64_t id) const;
    // Whether the report would be graded busted, were it added now: what
    // the alert of a line asks before the report's batch is applied.
    bool wouldBeBusted(const SpotReport& report) const;
    std::size_t size() const { return m_rows.size(); }
    std::size_t rowCap() const { return m_rowCap; }
    // Every row, in no order.
    template <typename F> void forEach(F&& f) const
    {
        for (const auto& [id, r] : m_rows)
            f(r);
    }

    Changes takeChanges();

private:
    using Key = QByteArray; // call, then the band
    static Key keyOf(const QByteArray& call, Band band);

    SpotRow& newRow(const SpotReport& report, const QDateTime& when);
    void update(SpotRow& r, const SpotReport& report, const QDateTime& when);
    void setKHz(SpotRow& r, double kHz);
    void setLastHeard(SpotRow& r, const QDateTime& when);
    void remove(std::uint64_t id);
    // Removes the row and grades its neighbours again.
    void endRow(std::uint64_t id);
    void regradeAround(Band band, double lowKHz, double highKHz, const QByteArray& call);
    void regrade(SpotRow& r, std::set<std::uint64_t>* sameCallToo);
    struct Grading
    {
        SpotGrade grade = SpotGrade::Unknown;
        const SpotRow* likely = nullptr; // busted: the row it probably is
        const SpotRow* validAt = nullptr; // moved: where the call is valid
    };
    Grading gradeOf(const SpotRow& r) const;
    const SpotRow* bustedBy(const SpotRow& r) const;
    bool validByCounts(const SpotRow& r) const;
    template <typename F> void forBand(Band band, double lowKHz, double highKHz, F&& f) const;

    std::size_t m_rowCap;
    std::uint64_t m_nextId = 1;
    std::unordered_map<std::uint64_t, SpotRow> m_rows;
    QHash<Key, std::vector<std::uint64_t>> m_byCall;
    // Rows by band and frequency (the rows of the map stay where they are).
    std::map<std::tuple<int, double, std::uint64_t>, SpotRow*> m_byFrequency;
    std::set<std::pair<qint64, std::uint64_t>> m_byLastHeard;
    Changes m_changes;
};
