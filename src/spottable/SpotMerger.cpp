// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotMerger.h"

#include "CallDistance.h"

#include <algorithm>
#include <cmath>

namespace {

// Frequencies are read with one or two decimals; differences of them are
// compared with room for the binary fraction.
constexpr double slack = 1e-6;

// How far from a changed row (from where it was and where it is now) the
// grades of others may change: a row busts, or is busted by, the rows
// within 0.5 kHz.
constexpr double neighbourKHz = SpotMerger::BustedKHz;

// Takes its values by copy because std::nth_element reorders them, and the row's ring of
// frequencies must keep its slots in place. The list must not be empty, which update() ensures by
// storing the report's frequency first. An even count gives the mean of the two middle values:
// 14025.0, 14025.3, 14025.1 and 14025.2 give 14025.15.
double median(std::vector<double> values)
{
    const std::size_t n = values.size();
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (n % 2 == 1)
        return *middle;
    const double upper = *middle;
    // After nth_element nothing before the middle is larger than it, so the largest of that part
    // is the lower middle value.
    const double lower = *std::max_element(values.begin(), middle);
    return (lower + upper) / 2;
}

} // namespace

// A cap of 0 is raised to 1, because add() never ends the row just heard and needs a second row to
// end once the store is over its cap.
SpotMerger::SpotMerger(std::size_t rowCap) : m_rowCap(std::max<std::size_t>(rowCap, 1)) {}

SpotMerger::Key SpotMerger::keyOf(const QByteArray& call, Band band)
{
    Key key = call;
    // The zero byte keeps the call apart from the one byte of the band, so that a call and its
    // band cannot run together into another key.
    key.append('\0').append(static_cast<char>(band));
    return key;
}

// The pointer holds until that row is removed, since the map does not move its elements when
// others come or go.
const SpotRow* SpotMerger::row(std::uint64_t id) const
{
    const auto it = m_rows.find(id);
    return it == m_rows.end() ? nullptr : &it->second;
}

// Hands the changes over and leaves an empty set behind, so each change is reported once.
SpotMerger::Changes SpotMerger::takeChanges()
{
    return std::exchange(m_changes, {});
}

// Calls f for the rows of one band in ascending frequency, both ends included. f must not add,
// remove or move rows, since that would alter the index being walked; regradeAround() therefore
// collects ids first and grades afterwards.
template <typename F> void SpotMerger::forBand(Band band, double lowKHz, double highKHz, F&& f) const
{
    const int b = static_cast<int>(band);
    // Row ids start at 1, so an id of 0 in the bound sorts before every row at that same
    // frequency.
    for (auto it = m_byFrequency.lower_bound({b, lowKHz - slack, 0});
         it != m_byFrequency.end() && std::get<0>(it->first) == b &&
         std::get<1>(it->first) <= highKHz + slack;
         ++it) {
        f(*it->second);
    }
}

// Finds or makes the row, then grades whatever the report may have affected, and only then
// enforces the cap. Each row ended for the cap has its own neighbours graded again through
// endRow().
void SpotMerger::add(const SpotReport& report, const QDateTime& now)
{
    const QDateTime when = report.received.isValid() ? report.received : now;
    const double kHz = report.spot.kHz;
    SpotRow* joined = nullptr;
    double nearest = 0;
    const auto same = m_byCall.constFind(keyOf(report.spot.call, report.spot.band));
    if (same != m_byCall.constEnd()) {
        for (std::uint64_t id : *same) {
            const SpotRow& r = m_rows.at(id);
            const double distance = std::abs(r.kHz - kHz);
            // With a row at 14025.0 and another at 14026.5, a report at 14025.9 is within reach of
            // both and joins the second, 0.6 away against 0.9. At equal distances the row made
            // first keeps the report.
            if (distance <= JoinKHz + slack && (!joined || distance < nearest)) {
                joined = &m_rows.at(id);
                nearest = distance;
            }
        }
    }
    // Stays equal to the report's frequency for a new row, so the range graded below is then
    // centred on that row alone.
    double before = kHz;
    if (joined) {
        before = joined->kHz;
        update(*joined, report, when);
    } else {
        joined = &newRow(report, when);
    }
    const std::uint64_t id = joined->id;
    const Band band = joined->band;
    const QByteArray call = joined->call;
    const double after = joined->kHz;
    // The range spans the old and the new place, since the row may have left some neighbours and
    // met others. A median moving from 14025.0 to 14025.2 grades 14024.5 to 14025.7 again.
    regradeAround(band, std::min(before, after) - neighbourKHz, std::max(before, after) + neighbourKHz,
                  call);
    while (m_rows.size() > m_rowCap) {
        auto oldest = m_byLastHeard.begin();
        // Being over a cap of at least 1 means there are two rows or more, so a next entry exists.
        if (oldest->second == id)
            ++oldest; // never the row just heard (its report may be an old one)
        endRow(oldest->second);
    }
}

// Copies what it needs before remove() destroys the row. The row must be out of the indexes before
// its neighbours are graded, or it would still count against them.
void SpotMerger::endRow(std::uint64_t id)
{
    const SpotRow& r = m_rows.at(id);
    const Band band = r.band;
    const double kHz = r.kHz;
    const QByteArray call = r.call;
    remove(id);
    regradeAround(band, kHz - neighbourKHz, kHz + neighbourKHz, call);
}

// Enters the row in all three indexes before update() runs, because setKHz() and setLastHeard()
// find the old index entry by the row's present values.
SpotRow& SpotMerger::newRow(const SpotReport& report, const QDateTime& when)
{
    // Ids are not used again, so an id kept by a caller cannot come to mean another row; 0 stays
    // free for "no row".
    const std::uint64_t id = m_nextId++;
    SpotRow& r = m_rows[id];
    r.id = id;
    r.call = report.spot.call;
    r.band = report.spot.band;
    r.kHz = report.spot.kHz;
    r.firstHeard = when;
    m_byCall[keyOf(r.call, r.band)].push_back(id);
    // The index can hold a plain pointer because rehashing an unordered_map leaves its elements
    // where they are.
    m_byFrequency.emplace(std::tuple(static_cast<int>(r.band), r.kHz, id), &r);
    m_byLastHeard.insert({when.toMSecsSinceEpoch(), id});
    r.lastHeard = when;
    update(r, report, when);
    m_changes.added.push_back(id);
    return r;
}

// Folds one report into a row and its indexes. It does not grade; add() does so once all the
// counts are up to date.
void SpotMerger::update(SpotRow& r, const SpotReport& report, const QDateTime& when)
{
    const Spot& spot = report.spot;
    const bool skimmer = report.fromSkimmer();
    ++r.reports;
    r.mode = spot.mode;

    if (r.recentKHz.size() < MaxReportsKept) {
        r.recentKHz.push_back(spot.kHz);
    } else {
        // Once 32 frequencies are kept, nextSlot points at the oldest: report 33 replaces slot 0,
        // report 34 slot 1, and after slot 31 it returns to 0.
        r.recentKHz[r.nextSlot] = spot.kHz;
        r.nextSlot = (r.nextSlot + 1) % MaxReportsKept;
    }
    setKHz(r, median(r.recentKHz));

    auto spotter = std::find_if(r.spotters.begin(), r.spotters.end(),
                                [&](const SpotRow::Spotter& s) { return s.call == spot.spotter; });
    if (spotter == r.spotters.end()) {
        if (r.spotters.size() >= MaxSpottersKept) {
            const auto oldest = std::min_element(
                r.spotters.begin(), r.spotters.end(),
                [](const auto& a, const auto& b) { return a.lastReport < b.lastReport; });
            // The count must give up the spotter before the erase makes the iterator invalid;
            // skimmers() and heardByHuman() both rely on it matching the list.
            r.skimmerCount -= oldest->skimmer ? 1 : 0;
            r.spotters.erase(oldest);
        }
        r.spotters.push_back({spot.spotter, skimmer, when});
        r.skimmerCount += skimmer ? 1 : 0;
    } else {
        // A spotter once seen as a skimmer stays one: a later report not marked so does not lower
        // the count.
        if (skimmer && !spotter->skimmer) {
            spotter->skimmer = true;
            ++r.skimmerCount;
        }
        // Reports may come out of time order, so an older one must not set the time back.
        spotter->lastReport = std::max(spotter->lastReport, when);
    }

    // Finds the place in ascending order, which keeps the COM numbers sorted and free of
    // duplicates.
    const auto source = std::lower_bound(r.sources.begin(), r.sources.end(), report.comNumber);
    if (source == r.sources.end() || *source != report.comNumber)
        r.sources.insert(source, report.comNumber);

    // An empty comment leaves the old one. A skimmer's comment replaces only another skimmer's,
    // while a human's replaces either.
    if (!spot.comment.isEmpty() && (!skimmer || !r.humanComment)) {
        r.comment = spot.comment;
        r.humanComment = !skimmer;
    }
    if (when > r.lastHeard)
        setLastHeard(r, when);
    m_changes.changed.insert(r.id);
}

// The frequency is part of the index key, so the entry is erased under the old value before the
// row changes. Setting r.kHz anywhere else would leave an entry that can no longer be found.
void SpotMerger::setKHz(SpotRow& r, double kHz)
{
    if (kHz == r.kHz)
        return;
    m_byFrequency.erase(std::tuple(static_cast<int>(r.band), r.kHz, r.id));
    r.kHz = kHz;
    m_byFrequency.emplace(std::tuple(static_cast<int>(r.band), r.kHz, r.id), &r);
}

// Follows the same order as setKHz(): the old time is the key to the entry that has to go.
void SpotMerger::setLastHeard(SpotRow& r, const QDateTime& when)
{
    m_byLastHeard.erase({r.lastHeard.toMSecsSinceEpoch(), r.id});
    r.lastHeard = when;
    m_byLastHeard.insert({when.toMSecsSinceEpoch(), r.id});
}

void SpotMerger::expire(const QDateTime& now)
{
    // A row last heard at 12:00:00.000 ends at 12:10:00.000 exactly, since the comparison includes
    // the limit.
    const qint64 end = now.toMSecsSinceEpoch() - RowLifeSeconds * 1000;
    // The set is ordered by time, so the first row young enough ends the search. endRow() erases
    // the front entry, which is what moves the loop on.
    while (!m_byLastHeard.empty() && m_byLastHeard.begin()->first <= end)
        endRow(m_byLastHeard.begin()->second);
}

// Takes the row out of every index while its values can still be read, and erases the row itself
// last.
void SpotMerger::remove(std::uint64_t id)
{
    const auto it = m_rows.find(id);
    if (it == m_rows.end())
        return;
    const SpotRow& r = it->second;
    const Key key = keyOf(r.call, r.band);
    auto& same = m_byCall[key];
    same.erase(std::remove(same.begin(), same.end(), id), same.end());
    if (same.empty())
        m_byCall.remove(key);
    m_byFrequency.erase(std::tuple(static_cast<int>(r.band), r.kHz, id));
    m_byLastHeard.erase({r.lastHeard.toMSecsSinceEpoch(), id});
    m_rows.erase(it);
    m_changes.removed.push_back(id);
    // SpotTableModel::publish() looks up the rows named in changed without a test for null, so an
    // ended row must not stay there. The graded list may still name it.
    m_changes.changed.erase(id);
    m_changes.becameValid.erase(id);
}

// Grades the rows in the frequency range, then the rows of the same calls elsewhere on the band.
// The order among them does not matter, because gradeOf() works from counts and places and not
// from stored grades.
void SpotMerger::regradeAround(Band band, double lowKHz, double highKHz, const QByteArray& call)
{
    // The grades of these rows can change with the counts of the rows near
    // them; where one becomes or stops being valid, the rows of its call
    // elsewhere on the band may become or stop being moved.
    std::vector<std::uint64_t> near;
    forBand(band, lowKHz, highKHz, [&](const SpotRow& r) { near.push_back(r.id); });
    std::set<std::uint64_t> sameCall;
    if (const auto same = m_byCall.constFind(keyOf(call, band)); same != m_byCall.constEnd())
        sameCall.insert(same->begin(), same->end());
    for (std::uint64_t id : near)
        regrade(m_rows.at(id), &sameCall);
    for (std::uint64_t id : near)
        sameCall.erase(id);
    // These rows lie outside the range, so their own counts and neighbours are unchanged and none
    // can become or stop being valid. Nothing further needs to follow from them, hence the null
    // pointer.
    for (std::uint64_t id : sameCall)
        regrade(m_rows.at(id), nullptr);
}

// Stores the new grade and its reason, and records what differs. A reason that changes under the
// same grade marks the row as changed but not as graded.
void SpotMerger::regrade(SpotRow& r, std::set<std::uint64_t>* sameCallToo)
{
    const Grading g = gradeOf(r);
    // What the row's reason names of the other row.
    const QByteArray likelyCall = g.likely ? g.likely->call : QByteArray();
    const int likelySkimmers = g.likely ? g.likely->skimmers() : 0;
    const double likelyKHz = g.likely ? g.likely->kHz : 0;
    const double validKHz = g.validAt ? g.validAt->kHz : 0;
    const QDateTime validHeard = g.validAt ? g.validAt->lastHeard : QDateTime();
    if (likelyCall != r.likelyCall || likelySkimmers != r.likelySkimmers ||
        likelyKHz != r.likelyKHz || validKHz != r.validKHz || validHeard != r.validHeard) {
        r.likelyCall = likelyCall;
        r.likelySkimmers = likelySkimmers;
        r.likelyKHz = likelyKHz;
        r.validKHz = validKHz;
        r.validHeard = validHeard;
        m_changes.changed.insert(r.id);
    }
    if (g.grade == r.grade)
        return;
    // Only crossing into or out of Valid matters to other rows of the call, since a moved row
    // points at a valid one.
    if (sameCallToo && (g.grade == SpotGrade::Valid) != (r.grade == SpotGrade::Valid)) {
        if (const auto same = m_byCall.constFind(keyOf(r.call, r.band)); same != m_byCall.constEnd())
            sameCallToo->insert(same->begin(), same->end());
    }
    r.grade = g.grade;
    m_changes.graded.push_back(r.id);
    m_changes.changed.insert(r.id);
    // everValid is not cleared, so a row that loses the grade and regains it is not reported as
    // newly valid again.
    if (g.grade == SpotGrade::Valid && !r.everValid) {
        r.everValid = true;
        m_changes.becameValid.insert(r.id);
    }
}

// Two skimmers and a human are enough, two skimmers alone are not, and humans without a skimmer
// never are.
bool SpotMerger::validByCounts(const SpotRow& r) const
{
    const int skimmers = r.skimmers();
    return skimmers >= ValidSkimmers || (skimmers >= 1 && r.heardByHuman());
}

bool SpotMerger::wouldBeBusted(const SpotReport& report) const
{
    // The row the report would join, with the report in it.
    SpotRow r;
    r.call = report.spot.call;
    r.band = report.spot.band;
    r.kHz = report.spot.kHz;
    const auto same = m_byCall.constFind(keyOf(report.spot.call, report.spot.band));
    if (same != m_byCall.constEnd()) {
        double nearest = 0;
        for (std::uint64_t id : *same) {
            const SpotRow& other = m_rows.at(id);
            const double distance = std::abs(other.kHz - r.kHz);
            if (distance <= JoinKHz + slack && (r.id == 0 || distance < nearest)) {
                r.id = other.id;
                r.kHz = other.kHz;
                r.skimmerCount = other.skimmerCount;
                r.spotters = other.spotters;
                nearest = distance;
            }
        }
    }
    // Only the skimmer count is raised, as bustedBy() does not look at human spotters. A repeated
    // report from a listed skimmer adds nothing.
    if (report.fromSkimmer() &&
        std::none_of(r.spotters.begin(), r.spotters.end(),
                     [&](const SpotRow::Spotter& s) { return s.call == report.spot.spotter; }))
        ++r.skimmerCount;
    // The scratch row carries the id of the row it stands for, so bustedBy() does not compare that
    // row with itself; an id of 0 matches no stored row.
    return bustedBy(r) != nullptr;
}

// Returns the neighbour with the most skimmers that busts r, or null; on a tie the lower frequency
// wins. A row with 0 or 1 skimmers needs a neighbour with 3, one with 2 needs 6. Two rows cannot
// bust each other, since each would need three times the other's count.
const SpotRow* SpotMerger::bustedBy(const SpotRow& r) const
{
    const int skimmers = r.skimmers();
    const SpotRow* likely = nullptr;
    int likelySkimmers = 0;
    forBand(r.band, r.kHz - BustedKHz, r.kHz + BustedKHz, [&](const SpotRow& other) {
        if (other.id == r.id || std::abs(other.kHz - r.kHz) > BustedKHz + slack)
            return;
        const int theirs = other.skimmers();
        if (theirs >= ValidSkimmers && theirs >= BustedFactor * skimmers && theirs > likelySkimmers &&
            std::abs(other.call.size() - r.call.size()) <= 1 &&
            CallDistance::oneCharOff(r.call, other.call)) {
            likely = &other;
            likelySkimmers = theirs;
        }
    });
    return likely;
}

// The tests run in order of precedence and the first that applies decides. r must be a stored row,
// because its call and band are looked up as known.
SpotMerger::Grading SpotMerger::gradeOf(const SpotRow& r) const
{
    Grading g;
    if ((g.likely = bustedBy(r))) {
        g.grade = SpotGrade::Busted;
        return g;
    }
    if (validByCounts(r)) {
        g.grade = SpotGrade::Valid;
        return g;
    }
    if (r.skimmers() < ValidSkimmers) {
        const auto same = m_byCall.constFind(keyOf(r.call, r.band));
        for (std::uint64_t id : *same) {
            const SpotRow& other = m_rows.at(id);
            // A row of the same call within joining distance counts as the same place, not as
            // somewhere the call has moved from.
            if (id == r.id || std::abs(other.kHz - r.kHz) <= JoinKHz + slack)
                continue;
            // Repeats the test for Valid instead of reading the stored grade, which may not be up
            // to date during regrading. Among several valid rows the one heard last is named.
            if (validByCounts(other) && !bustedBy(other) &&
                (!g.validAt || other.lastHeard > g.validAt->lastHeard))
                g.validAt = &other;
        }
        if (g.validAt)
            g.grade = SpotGrade::Moved;
    }
    return g;
}
