// SPDX-License-Identifier: GPL-3.0-or-later
#include "SourceTableModel.h"

#include "SourceChoices.h"
#include "SourceSet.h"

// Presents the set's sources as table rows without a list of its own: each query fetches the
// current list from the set, and a row is a position in it. The set calls watch() for each source
// it makes and puts beginReset() and endReset() around a change of its list; in between,
// m_resetting makes the table count no rows. A timer refreshes the rate column, since a rate falls
// as spots age, without a new line arriving.
SourceTableModel::SourceTableModel(SourceSet* set, QObject* parent)
    : QAbstractTableModel(parent), m_set(set)
{
    m_rateTimer.setInterval(5000);
    connect(&m_rateTimer, &QTimer::timeout, this, [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, RateColumn), index(rowCount() - 1, RateColumn));
    });
}

int SourceTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || m_resetting ? 0 : int(m_set->sources().size());
}

int SourceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

BackgroundSource* SourceTableModel::sourceAt(int row) const
{
    const QList<BackgroundSource*> sources = m_set->sources();
    return row >= 0 && row < sources.size() ? sources.at(row) : nullptr;
}

QVariant SourceTableModel::data(const QModelIndex& index, int role) const
{
    const BackgroundSource* source = sourceAt(index.row());
    if (!source || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const std::uint16_t n = source->config().comNumber;
    switch (index.column()) {
    case SourceColumn:
        return QStringLiteral("COM%1").arg(n);
    case KindColumn:
        return SourceChoices::kindName(source->config().kind);
    case AddressColumn:
        return source->address();
    case StateColumn: {
        // The set does not start a source with a log-in problem, so the problem is shown in place
        // of the source's own state.
        const QString problem = m_set->loginProblem(n);
        return problem.isEmpty() ? BackgroundSource::stateText(source->status())
                                 : QStringLiteral("Not started: %1").arg(problem);
    }
    case RateColumn:
        return source->spotsPerMinute();
    case LastLineColumn:
        return source->lastLine();
    }
    return {};
}

QVariant SourceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const names[ColumnCount] = {"Source", "Kind",      "Address",
                                                   "State",  "Spots/min", "Last line"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(names[section]) : QVariant();
}

void SourceTableModel::beginReset()
{
    // Announced before the flag is set, so that listeners to modelAboutToBeReset still see the old
    // rows.
    beginResetModel();
    m_resetting = true;
}

void SourceTableModel::endReset()
{
    // Cleared before endResetModel(), because views ask for the new row count while that runs.
    m_resetting = false;
    endResetModel();
    if (rowCount() == 0)
        m_rateTimer.stop();
    else
        m_rateTimer.start();
}

void SourceTableModel::watch(BackgroundSource* source)
{
    const auto changed = [this, source](int first, int last) {
        // Looked up at each signal, since a row shifts when other sources come or go. It is -1
        // while SourceSet::rebuild() starts a source not yet in the list; that change is dropped,
        // and the reset that follows shows it.
        const int row = int(m_set->sources().indexOf(source));
        if (row >= 0 && !m_resetting)
            emit dataChanged(index(row, first), index(row, last));
    };
    connect(source, &BackgroundSource::statusChanged, this,
            [changed] { changed(StateColumn, StateColumn); });
    // One range covers both cells a line can alter, which needs RateColumn and LastLineColumn to
    // stay neighbours in Column.
    connect(source, &BackgroundSource::lineAdded, this,
            [changed] { changed(RateColumn, LastLineColumn); });
}
