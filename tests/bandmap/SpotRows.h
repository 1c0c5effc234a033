// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows of a spot table as the band map reads them (the data roles only),
// given as plain values, and a small Qt Core model that answers them.
#include "BandPlan.h"
#include "Needed.h"
#include "SpotGrade.h"
#include "SpotRowRoles.h"

#include <QAbstractListModel>
#include <QString>
#include <vector>

// Feeds a band map with spot rows held in memory: a row is written as plain values, roleOf turns
// it into the answer for one role, and the model passes that on through the usual Qt calls. Band
// and mode are worked out from kHz on each question, so they cannot disagree with the frequency.
// The model owns its rows, and add, remove and change alter them and tell attached views in the
// same call.
struct SpotRow
{
    double kHz;
    const char* call;
    SpotGrade grade = SpotGrade::Valid;
    int skimmers = 3;
    int ageMinutes = 1;
    Needed needed = Needed::Nothing;
    bool hidden = false;
};

inline QVariant roleOf(const SpotRow& r, int role)
{
    switch (role) {
    case SpotRowRoles::KHz: return r.kHz;
    case SpotRowRoles::Call: return QString::fromLatin1(r.call);
    case SpotRowRoles::Band: return int(BandPlan::bandOf(r.kHz));
    case SpotRowRoles::Mode: return int(BandPlan::modeAt(r.kHz));
    case SpotRowRoles::Grade: return int(r.grade);
    case SpotRowRoles::Skimmers: return r.skimmers;
    case SpotRowRoles::AgeMinutes: return r.ageMinutes;
    case SpotRowRoles::Needed: return int(r.needed);
    case SpotRowRoles::Hidden: return r.hidden;
    case Qt::DisplayRole: return QString::fromLatin1(r.call);
    default: return {};
    }
}

class SpotRowsModel : public QAbstractListModel
{
public:
    explicit SpotRowsModel(std::vector<SpotRow> rows = {}) : m_rows(std::move(rows)) {}
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_rows.size()))
            return {};
        return roleOf(m_rows[std::size_t(index.row())], role);
    }
    void add(const SpotRow& row, int at = -1)
    {
        // A negative place means the end: with three rows, -1 becomes 3. Any other place must lie
        // between 0 and the row count, as it goes to insert unchecked.
        if (at < 0)
            at = int(m_rows.size());
        beginInsertRows({}, at, at);
        m_rows.insert(m_rows.begin() + at, row);
        endInsertRows();
    }
    void remove(int at)
    {
        beginRemoveRows({}, at, at);
        m_rows.erase(m_rows.begin() + at);
        endRemoveRows();
    }
    void change(int at, const SpotRow& row)
    {
        m_rows[std::size_t(at)] = row;
        // No roles are named, which tells views that any of them may have changed: a new kHz moves
        // band and mode too.
        emit dataChanged(index(at), index(at));
    }

private:
    std::vector<SpotRow> m_rows;
};
