// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotTableFilter.h"

#include "SpotGrade.h"
#include "SpotRowRoles.h"
#include "SpotTableModel.h"

SpotTableFilter::SpotTableFilter(QObject* parent) : QSortFilterProxyModel(parent)
{
    // The model announces a new band or mode filter only through dataChanged, so the proxy has to
    // filter and sort again on that signal.
    setDynamicSortFilter(true);
}

void SpotTableFilter::setShowHidden(bool show)
{
    if (show == m_showHidden)
        return;
    m_showHidden = show;
    invalidateFilter();
}

void SpotTableFilter::setNeededShown(bool shown)
{
    if (shown == m_neededShown)
        return;
    m_neededShown = shown;
    invalidateFilter();
}

// Counts in the source model, so the number is the same whether hidden rows are shown or not. It
// visits every source row at each call.
int SpotTableFilter::hiddenCount() const
{
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return 0;
    int hidden = 0;
    for (int r = 0, n = source->rowCount(); r < n; ++r)
        hidden += source->index(r, 0).data(SpotRowRoles::Hidden).toBool() ? 1 : 0;
    return hidden;
}

int SpotTableFilter::gradeRank(int grade)
{
    switch (static_cast<SpotGrade>(grade)) {
    case SpotGrade::Valid: return 3;
    case SpotGrade::Moved: return 2;
    case SpotGrade::Unknown: return 1;
    case SpotGrade::Busted: return 0;
    }
    // A number outside the enum ranks as an unknown grade.
    return 1;
}

bool SpotTableFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_showHidden)
        return true;
    return !sourceModel()->index(sourceRow, 0, sourceParent).data(SpotRowRoles::Hidden).toBool();
}

bool SpotTableFilter::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    // Compares source column numbers, so it holds wherever the view has moved the column.
    return m_neededShown || sourceColumn != SpotTableModel::NeededColumn;
}

// Compares the values behind the cells, read through the roles of the source model.
bool SpotTableFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto role = [&](int r) { return std::pair(left.data(r), right.data(r)); };
    switch (left.column()) {
    case SpotTableModel::Frequency: {
        const auto [a, b] = role(SpotRowRoles::KHz);
        return a.toDouble() < b.toDouble();
    }
    case SpotTableModel::Age: {
        // The longer ago heard, the older, to the second.
        const auto [a, b] = role(SpotRowRoles::LastHeard);
        // The comparison is reversed because a later time means a smaller age: a row heard at
        // 12:05 sorts below one heard at 12:00.
        return a.toDateTime() > b.toDateTime();
    }
    case SpotTableModel::Grade: {
        const auto [a, b] = role(SpotRowRoles::Grade);
        return gradeRank(a.toInt()) < gradeRank(b.toInt());
    }
    case SpotTableModel::Spotters: {
        const auto [a, b] = role(SpotRowRoles::Spotters);
        return a.toInt() < b.toInt();
    }
    case SpotTableModel::NeededColumn: {
        const auto [a, b] = role(SpotRowRoles::Needed);
        return a.toInt() < b.toInt();
    }
    default:
        // The remaining columns are compared by their shown text, in the order of the user's
        // locale.
        return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
    }
}
