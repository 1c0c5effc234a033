// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotTableModel.h"

#include "SpotRowRoles.h"
#include "SpotTexts.h"


namespace {

// headerData() takes the title by column number, so the order here must match the column
// constants.
const char* const columnNames[SpotTableModel::ColumnCount] = {
    "Frequency", "Call", "Country", "Grade", "Spotters", "Sources", "Age", "Mode", "Comment", "Needed",
};

// How many reports a batch applies between looks at the clock.
constexpr std::size_t reportsPerLook = 32;

} // namespace

// Sets up two timers and starts neither. Reports start the batch timer, and the expiry timer runs
// only while the table has rows: applyBatch() starts it and expireNow() stops it.
SpotTableModel::SpotTableModel(std::size_t rowCap, QObject* parent)
    : QAbstractTableModel(parent), m_merger(rowCap)
{
    m_batchTimer.setSingleShot(true);
    connect(&m_batchTimer, &QTimer::timeout, this, [this] { applyBatch(); });
    m_expireTimer.setInterval(ExpireMilliseconds);
    connect(&m_expireTimer, &QTimer::timeout, this, [this] {
        expireNow();
        // Ages are shown in whole minutes, so repainting them once in 60 seconds is enough,
        // however often expiry runs.
        if (!m_agesAt.isValid() || m_agesAt.secsTo(now()) >= 60)
            refreshAges();
    });
}

// All times in the model come from here, so that a clock given by setClock() governs ages, expiry
// and backlog alike.
QDateTime SpotTableModel::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTimeUtc();
}

void SpotTableModel::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

int SpotTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has to give 0.
    return parent.isValid() ? 0 : static_cast<int>(m_order.size());
}

int SpotTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SpotTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromLatin1(columnNames[section]);
    return {};
}

// Only queues the report; the merger and the views learn of it in the next batch. A full queue
// gives up its oldest report and counts it as dropped.
void SpotTableModel::addReport(const SpotReport& report)
{
    if (m_queue.size() >= m_queueCap) {
        m_queue.pop_front();
        ++m_dropped;
    }
    // The time stored here serves to tell how long the report has waited. A report without a time
    // of its own gets the time of the batch.
    m_queue.emplace_back(report, now());
    scheduleBatch();
}

void SpotTableModel::scheduleBatch()
{
    // A running timer is left alone; restarting it at each report would put the batch off for as
    // long as reports kept coming.
    if (!m_batchTimer.isActive())
        m_batchTimer.start(BatchMilliseconds);
}

SpotTableModel::Backlog SpotTableModel::backlog() const
{
    Backlog b;
    b.waiting = m_queue.size();
    b.dropped = m_dropped;
    // The clock may have been set back since the report came, so a negative wait counts as 0.
    if (!m_queue.empty())
        b.oldestMsecs = std::max<qint64>(m_queue.front().second.msecsTo(now()), 0);
    return b;
}

// Merges waiting reports until the queue is empty, maxReports is reached or the time budget is
// spent, then publishes them together. A row heard ten times in one batch is thus announced as
// changed once.
void SpotTableModel::applyBatch(std::size_t maxReports)
{
    QElapsedTimer spent;
    spent.start();
    const QDateTime at = now();
    std::size_t applied = 0;
    while (!m_queue.empty() && applied < maxReports) {
        m_merger.add(m_queue.front().first, at);
        m_queue.pop_front();
        ++applied;
        // The clock is read after 32, 64, 96 reports and so on, so a batch can overrun its budget
        // by up to 32 reports but always makes progress.
        if (applied % reportsPerLook == 0 && spent.elapsed() >= BudgetMilliseconds)
            break;
    }
    publish(m_merger.takeChanges());
    if (!m_queue.empty()) {
        // Behind: the next batch after a pause the window can use.
        m_batchTimer.start(BudgetMilliseconds);
    }
    const Backlog b = backlog();
    // Listeners hear of a backlog while reports wait, once more when the queue has emptied, and
    // whenever reports were dropped. A table that keeps up stays silent.
    if (b != m_lastBacklog && (b.waiting > 0 || m_lastBacklog.waiting > 0 || b.dropped != m_lastBacklog.dropped)) {
        m_lastBacklog = b;
        emit backlogChanged(b);
    }
    m_lastBacklog = b;
    // Starts with the first rows; the ages are fresh at that moment, so the minute until the next
    // refresh counts from here.
    if (!m_order.empty() && !m_expireTimer.isActive()) {
        m_expireTimer.start();
        m_agesAt = at;
    }
}

void SpotTableModel::expireNow()
{
    m_merger.expire(now());
    publish(m_merger.takeChanges());
    if (m_order.empty())
        m_expireTimer.stop();
}

// Ages change with the clock and not with the rows, so the merger reports nothing and the whole
// table has to be announced.
void SpotTableModel::refreshAges()
{
    m_agesAt = now();
    if (!m_order.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Brings the model's order, positions and extras into line with the merger, which already stands
// at the end of the batch. Removals come first, then insertions, then changes, so that each signal
// carries row numbers valid at that moment. Grades are told last, when the table is complete.
void SpotTableModel::publish(SpotMerger::Changes changes)
{
    // Rows that ended: removed from the last range up, so the positions of
    // the ranges before stay as they are.
    std::set<std::uint64_t> madeNow(changes.added.begin(), changes.added.end());
    std::vector<int> gone;
    for (std::uint64_t id : changes.removed) {
        // A row made and ended within the same batch was never in the table. Erasing it from
        // madeNow also keeps it out of the insertions below.
        if (madeNow.erase(id) > 0)
            continue;
        if (const auto p = m_position.constFind(id); p != m_position.constEnd())
            gone.push_back(*p);
    }
    if (!gone.empty()) {
        std::sort(gone.begin(), gone.end());
        std::size_t end = gone.size();
        while (end > 0) {
            std::size_t begin = end - 1;
            // Widens the range downwards while the row numbers are consecutive. With 2, 3 and 7
            // gone, row 7 is removed first and then 2 to 3.
            while (begin > 0 && gone[begin - 1] == gone[begin] - 1)
                --begin;
            const int first = gone[begin];
            const int last = gone[end - 1];
            beginRemoveRows({}, first, last);
            for (int r = first; r <= last; ++r) {
                m_position.remove(m_order[static_cast<std::size_t>(r)]);
                m_extra.remove(m_order[static_cast<std::size_t>(r)]);
            }
            m_order.erase(m_order.begin() + first, m_order.begin() + last + 1);
            endRemoveRows();
            end = begin;
        }
        // Rows before the first removed one keep their numbers; the rest are numbered anew once,
        // after all ranges are out.
        for (std::size_t r = static_cast<std::size_t>(gone.front()); r < m_order.size(); ++r)
            m_position[m_order[r]] = static_cast<int>(r);
    }

    // New rows, at the end in one range.
    std::vector<std::uint64_t> added;
    for (std::uint64_t id : changes.added) {
        if (madeNow.contains(id))
            added.push_back(id);
    }
    if (!added.empty()) {
        const int first = static_cast<int>(m_order.size());
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        for (std::uint64_t id : added) {
            m_position.insert(id, static_cast<int>(m_order.size()));
            m_order.push_back(id);
            Extra& extra = m_extra[id];
            // Filled in before endInsertRows(), since views may read the new rows as soon as that
            // is called. The row exists, because ended ones were left out above.
            lookUp(*m_merger.row(id), extra);
        }
        endInsertRows();
        // A new row is told with its first grade, "?" too: what it is
        // needed for may be alerted at any grade but B.
        changes.graded.insert(changes.graded.end(), added.begin(), added.end());
    }

    // Changed rows, in ranges of neighbouring rows.
    std::set<int> changedRows;
    for (std::uint64_t id : changes.changed) {
        // New rows were inserted with their present values, so they need no change signal.
        if (madeNow.contains(id))
            continue;
        const auto p = m_position.constFind(id);
        if (p == m_position.constEnd())
            continue;
        // The mode may have changed, and with it what the spot is needed for.
        Extra& extra = m_extra[id];
        const ::Needed before = extra.needed;
        if (m_needed) {
            // The merger takes ended rows out of the changed set, so the row is there. The country
            // is kept, as it depends on the call, which does not change within a row.
            const SpotRow& r = *m_merger.row(id);
            extra.needed = m_needed(r.call, r.band, r.mode, extra.country);
            // A change of need is told like a change of grade, even where the grade stays the
            // same.
            if (extra.needed != before)
                changes.graded.push_back(id);
        }
        changedRows.insert(*p);
    }
    announceChanged(changedRows);

    // Grades, once per row and batch, as the row stands now.
    std::set<std::uint64_t> told;
    for (std::uint64_t id : changes.graded) {
        const SpotRow* r = m_merger.row(id);
        // The list can name a row twice, or one that has ended since; the set and the null test
        // pass over both.
        if (!r || !told.insert(id).second)
            continue;
        GradedRow g = graded(*r, m_extra.value(id));
        g.firstValid = changes.becameValid.contains(id);
        emit rowGraded(g);
        if (g.firstValid)
            emit rowBecameValid(g);
    }
}

// Joins neighbouring row numbers into one signal each: rows 3, 4, 5 and 9 give the ranges 3 to 5
// and 9 to 9. The set's ascending order makes this possible in one pass.
void SpotTableModel::announceChanged(const std::set<int>& rows)
{
    auto it = rows.begin();
    while (it != rows.end()) {
        const int first = *it;
        int last = first;
        while (++it != rows.end() && *it == last + 1)
            last = *it;
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
    }
}

void SpotTableModel::lookUp(const SpotRow& row, Extra& extra) const
{
    // The country comes first because the needed lookup takes it as an argument. Without a lookup
    // the country is empty and nothing is needed.
    extra.country = m_country ? m_country(QByteArrayView(row.call)) : QString();
    extra.needed = m_needed ? m_needed(row.call, row.band, row.mode, extra.country) : ::Needed::Nothing;
}

void SpotTableModel::setCountryLookup(CountryLookup lookup)
{
    m_country = std::move(lookup);
    refreshNeeded();
}

void SpotTableModel::setNeededLookup(NeededLookup lookup)
{
    m_needed = std::move(lookup);
    refreshNeeded();
}

// Asks both lookups again for every row and announces only what came out different. The signals
// wait until the loop is done, so a listener that reads other rows finds them all up to date.
void SpotTableModel::refreshNeeded()
{
    std::set<int> changed;
    std::vector<std::uint64_t> regraded;
    for (std::size_t r = 0; r < m_order.size(); ++r) {
        const std::uint64_t id = m_order[r];
        const SpotRow& row = *m_merger.row(id);
        Extra& extra = m_extra[id];
        const Extra before = extra;
        lookUp(row, extra);
        if (extra.country != before.country || extra.needed != before.needed)
            changed.insert(static_cast<int>(r));
        if (extra.needed != before.needed)
            regraded.push_back(id);
    }
    announceChanged(changed);
    for (std::uint64_t id : regraded)
        emit rowGraded(graded(*m_merger.row(id), m_extra.value(id)));
}

void SpotTableModel::setFilter(const SpotFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    // Rows held back stay in this model; the signal makes the proxy ask for their Hidden role
    // again.
    if (!m_order.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

// Leaves firstValid false; publish() sets it, as only the batch knows.
GradedRow SpotTableModel::graded(const SpotRow& row, const Extra& extra) const
{
    GradedRow g;
    g.call = row.call;
    g.band = row.band;
    g.mode = row.mode;
    g.kHz = row.kHz;
    g.grade = row.grade;
    g.needed = extra.needed;
    g.country = extra.country;
    g.likelyCall = row.likelyCall;
    return g;
}

// A row number out of range gives a default value instead of an error.
GradedRow SpotTableModel::gradedRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const std::uint64_t id = m_order[static_cast<std::size_t>(row)];
    return graded(*m_merger.row(id), m_extra.value(id));
}

// Builds a spot from the merged row, so its frequency is the median and not that of a single
// report. A row number out of range gives a default spot.
Spot SpotTableModel::spotAt(int row) const
{
    Spot spot;
    if (row < 0 || row >= rowCount())
        return spot;
    const SpotRow& r = *m_merger.row(m_order[static_cast<std::size_t>(row)]);
    spot.kHz = r.kHz;
    spot.frequency = SpotTexts::kHzText(r.kHz).toLatin1();
    spot.call = r.call;
    spot.band = r.band;
    spot.mode = r.mode;
    spot.modeFromComment = true; // the table's mode is the reports' own
    spot.comment = r.comment;
    return spot;
}

// Two lines: the reason for the grade, then what the band and mode filter makes of the row.
QString SpotTableModel::why(const SpotRow& row) const
{
    return SpotTexts::gradeReason(row, now()) + QLatin1Char('\n') +
           SpotTexts::filterReason(row.band, row.mode, m_filter);
}

QVariant SpotTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const std::uint64_t id = m_order[static_cast<std::size_t>(index.row())];
    const SpotRow* row = m_merger.row(id);
    if (!row)
        return {}; // ended within the batch being published
    // value() gives a default Extra where none is stored, and adds no entry to the hash from this
    // const method.
    return roleData(*row, m_extra.value(id), index.column(), role);
}

QVariant SpotTableModel::roleData(const SpotRow& row, const Extra& extra, int column, int role) const
{
    const auto ageMinutes = [&] {
        // Whole minutes, rounded down: 119 seconds give 1. A time ahead of the clock counts as 0.
        return static_cast<int>(std::max<qint64>(row.lastHeard.secsTo(now()), 0) / 60);
    };
    switch (role) {
    case SpotRowRoles::KHz: return row.kHz;
    case SpotRowRoles::Call: return QString::fromLatin1(row.call);
    case SpotRowRoles::Band: return static_cast<int>(row.band);
    case SpotRowRoles::Mode: return static_cast<int>(row.mode);
    case SpotRowRoles::Grade: return static_cast<int>(row.grade);
    case SpotRowRoles::Skimmers: return row.skimmers();
    case SpotRowRoles::Spotters: return static_cast<int>(row.spotters.size());
    case SpotRowRoles::LastHeard: return row.lastHeard;
    case SpotRowRoles::AgeMinutes: return ageMinutes();
    case SpotRowRoles::Needed: return static_cast<int>(extra.needed);
    case SpotRowRoles::Country: return extra.country;
    case SpotRowRoles::Why:
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole: return why(row);
    // Either the band or the mode is enough to hold a row back.
    case SpotRowRoles::Hidden: return !m_filter.showsBand(row.band) || !m_filter.showsMode(row.mode);
    case SpotRowRoles::LikelyCall: return QString::fromLatin1(row.likelyCall);
    case Qt::TextAlignmentRole:
        switch (column) {
        case Frequency:
        case Spotters:
        case Age: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    case Qt::AccessibleTextRole:
        // What a screen reader says of a cell: the grade and the age in words.
        if (column == Grade)
            return gradeWord(row.grade);
        // Columns other than the grade and the age leave the switch and are read out by their
        // shown text.
        if (column == Age) {
            const int minutes = ageMinutes();
            return minutes == 0 ? QStringLiteral("under a minute")
                   : minutes == 1 ? QStringLiteral("1 minute")
                                  : QStringLiteral("%1 minutes").arg(minutes);
        }
        break;
    case Qt::DisplayRole:
        break;
    // Roles not handled above must stop here, or the text of the cell would be returned for fonts,
    // colours and the like.
    default:
        return {};
    }
    switch (column) {
    case Frequency: return SpotTexts::kHzText(row.kHz);
    case Call: return QString::fromLatin1(row.call);
    case Country: return extra.country;
    case Grade: return gradeLetter(row.grade);
    case Spotters: return static_cast<int>(row.spotters.size());
    case Sources: {
        QStringList com;
        for (std::uint16_t n : row.sources)
            com << QString::number(n);
        return com.join(QStringLiteral(", "));
    }
    case Age: return ageMinutes();
    case ModeColumn: return BandPlan::name(row.mode);
    case Comment: return QString::fromLatin1(row.comment);
    case NeededColumn: return neededText(extra.needed);
    default: return {};
    }
}
