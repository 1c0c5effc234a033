// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sources as a table: one row per background source, the columns
// Source ("COM5"), Kind ("Node", "Skimmer"), Address, State, Spots/min and
// Last line. Rows follow their sources as they change; the spots per minute
// are brought up to date every few seconds while there are sources.

#include <QAbstractTableModel>
#include <QTimer>

class SourceSet;
class BackgroundSource;

class SourceTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        SourceColumn,
        KindColumn,
        AddressColumn,
        StateColumn,
        RateColumn,
        LastLineColumn,
        ColumnCount
    };

    explicit SourceTableModel(SourceSet* set, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    BackgroundSource* sourceAt(int row) const;

    // The set's list of sources is about to change, and has changed.
    void beginReset();
    void endReset();

    // Rows follow the changes of the source from now on.
    void watch(BackgroundSource* source);

private:
    SourceSet* m_set;
    QTimer m_rateTimer;
    bool m_resetting = false;
};
