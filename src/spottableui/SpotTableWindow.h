// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpotTableWindow: the spot table on screen ("Spot Table - Tarvik 16"): the
// table itself (a table to assistive tools, with its rows, columns and
// headers; each row's Why as its tool tip and description), "Show hidden",
// and a status line with the rows shown and hidden and, when the table is
// behind, by how much. Enter or a double click on a row asks for the radio
// to go there; Esc closes. The table has the focus when the window opens.

#include "SpotTableModel.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QTableView;
class SpotTableFilter;

class SpotTableWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SpotTableWindow(SpotTableModel& model, QWidget* parent = nullptr);

    QTableView* table() const { return m_table; }
    QCheckBox* showHiddenBox() const { return m_showHidden; }
    QLabel* statusLine() const { return m_status; }
    SpotTableFilter* filter() const { return m_filter; }

    void setShowHidden(bool show);
    bool showsHidden() const;
    // The Needed column, for a station with a log.
    void setNeededShown(bool shown);

    // "Behind by 1,234 reports (3 s)", and the reports dropped, if any.
    static QString backlogText(const SpotTableModel::Backlog& backlog);

signals:
    void tuneRequested(const Spot& spot);
    void showHiddenChanged(bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tuneAt(const QModelIndex& index);
    void updateStatus();
    void sizeColumns();

    SpotTableModel& m_model;
    SpotTableFilter* m_filter;
    QTableView* m_table;
    QCheckBox* m_showHidden;
    QLabel* m_status;
    SpotTableModel::Backlog m_backlog;
    QTimer m_statusSoon;
};
