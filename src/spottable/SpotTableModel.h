// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotTableModel: the spot table, one row per station and frequency (see
// SpotMerger for the merging and the grades), for the Spot Table window and
// any other view that reads rows through SpotRowRoles.
//
// Keeping up: addReport() only queues. The queue is applied in batches on a
// timer (every BatchMilliseconds, each batch within a time budget so the
// window keeps answering; while reports wait, the next batch follows after a
// pause as long as the budget). The model's signals come per batch: the
// rows that ended are removed in ranges, the new ones inserted at the end in
// one range, the changed ones announced in ranges. Ages move once a minute,
// rows end every few seconds. When a batch leaves reports waiting, backlog()
// says how many and how old the oldest is (backlogChanged); nothing is
// dropped unless more than queueCap() wait, and then the oldest go and are
// counted.
//
// Columns: Frequency, Call, Country, Grade, Spotters, Sources, Age, Mode,
// Comment, Needed. Every role of SpotRowRoles, the tool tip and the
// accessible description (the Why text) are answered on every column.

#include "GradedRow.h"
#include "Needed.h"
#include "SpotFilter.h"
#include "SpotMerger.h"

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <deque>
#include <functional>

class SpotTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Frequency, Call, Country, Grade, Spotters, Sources, Age, ModeColumn, Comment,
                  NeededColumn, ColumnCount };

    static constexpr int BatchMilliseconds = 200;
    static constexpr int BudgetMilliseconds = 50;
    static constexpr int ExpireMilliseconds = 5000;
    static constexpr std::size_t DefaultQueueCap = 100000;

    struct Backlog
    {
        std::size_t waiting = 0;   // reports queued, not yet in the table
        qint64 oldestMsecs = 0;    // how long the oldest has waited
        std::uint64_t dropped = 0; // reports dropped since the start, the queue being full

        friend bool operator==(const Backlog&, const Backlog&) = default;
    };

    using CountryLookup = std::function<QString(QByteArrayView call)>;
    using NeededLookup =
        std::function<::Needed(const QByteArray& call, Band, Mode, const QString& country)>;

    explicit SpotTableModel(std::size_t rowCap = SpotMerger::DefaultRowCap,
                            QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Queues a report; it reaches the table with the next batch.
    void addReport(const SpotReport& report);

    // Applies a batch now, as the timer does; `maxReports` (tests) stops it
    // earlier than the budget would.
    void applyBatch(std::size_t maxReports = SIZE_MAX);
    // Ends the rows 10 minutes old and moves the ages, as the timers do.
    void expireNow();
    void refreshAges();

    Backlog backlog() const;
    void setQueueCap(std::size_t cap) { m_queueCap = std::max<std::size_t>(cap, 1); }
    std::size_t queueCap() const { return m_queueCap; }

    // Seams: the clock (UTC), the country of a call, what a spot is needed
    // for by the station's log.
    void setClock(std::function<QDateTime()> clock);
    void setCountryLookup(CountryLookup lookup);
    void setNeededLookup(NeededLookup lookup);
    bool hasNeededLookup() const { return bool(m_needed); }
    // The station's log changed: every row's Needed again.
    void refreshNeeded();
    // The band and mode filter of the DX window: the rows it holds back are
    // Hidden, and their Why says so.
    void setFilter(const SpotFilter& filter);
    const SpotFilter& filter() const { return m_filter; }

    // The row's spot for tuning: median kHz, call, mode, band.
    Spot spotAt(int row) const;
    GradedRow gradedRow(int row) const;
    const SpotMerger& merger() const { return m_merger; }

signals:
    void backlogChanged(const SpotTableModel::Backlog& backlog);
    // A row's grade or what it is needed for changed.
    void rowGraded(const GradedRow& row);
    // A row became valid, for the first time (once per row).
    void rowBecameValid(const GradedRow& row);

private:
    struct Extra
    {
        QString country;
        ::Needed needed = ::Needed::Nothing;
    };

    QDateTime now() const;
    void scheduleBatch();
    void publish(SpotMerger::Changes changes);
    void announceChanged(const std::set<int>& rows);
    void lookUp(const SpotRow& row, Extra& extra) const;
    GradedRow graded(const SpotRow& row, const Extra& extra) const;
    QVariant roleData(const SpotRow& row, const Extra& extra, int column, int role) const;
    QString why(const SpotRow& row) const;

    SpotMerger m_merger;
    std::vector<std::uint64_t> m_order; // row ids, as the rows stand
    QHash<std::uint64_t, int> m_position;
    QHash<std::uint64_t, Extra> m_extra;
    std::deque<std::pair<SpotReport, QDateTime>> m_queue; // with when it was queued
    std::size_t m_queueCap = DefaultQueueCap;
    std::uint64_t m_dropped = 0;
    Backlog m_lastBacklog;
    QTimer m_batchTimer;
    QTimer m_expireTimer;
    QDateTime m_agesAt;
    std::function<QDateTime()> m_clock;
    CountryLookup m_country;
    NeededLookup m_needed;
    SpotFilter m_filter;
};
