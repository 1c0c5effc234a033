// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotTableFilter: in front of the spot table, the rows the band and mode
// filter holds back (SpotRowRoles::Hidden) are left out unless "Show
// hidden" is on; sorting goes by the values, not the texts: frequency and
// age as numbers, the grade from the most to the least trusted (V, Q, ?,
// B: a moved station is real, a busted call is not), the spotters by count.
// The Needed column is left out until setNeededShown(true).

#include <QSortFilterProxyModel>

class SpotFilter;

class SpotTableFilter : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit SpotTableFilter(QObject* parent = nullptr);

    void setShowHidden(bool show);
    bool showsHidden() const { return m_showHidden; }
    // The Needed column, last, is left out until a station log gives it
    // something to say (so assistive tools meet no empty column either).
    void setNeededShown(bool shown);
    bool showsNeeded() const { return m_neededShown; }
    // Rows of the source held back now (shown or not).
    int hiddenCount() const;

    // The grades' order for sorting, the most trusted highest.
    static int gradeRank(int grade);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool m_showHidden = false;
    bool m_neededShown = false;
};
