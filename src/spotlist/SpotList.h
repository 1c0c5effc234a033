// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rule of a spot list window: an ordered list of lines, the top one the
// oldest, holding at most MaxRows of them and refusing a line it already
// shows. Two lines are equal when they have the same length and the same
// characters once a to z are read as A to Z; every other character, those
// from 128 up included, must be identical.

#include <QByteArray>
#include <QHash>
#include <cstdint>
#include <deque>
#include <optional>

class SpotList
{
public:
    static constexpr std::int16_t HighestCapacity = 256;

    std::int16_t maxRows() const { return m_maxRows; }
    // Values outside 0 to 256 are ignored; returns whether the capacity changed.
    bool setMaxRows(std::int16_t rows);

    // Appends the text, removing the top line first when the list is full;
    // gives the removed line, for the view to mirror. No duplicate check.
    std::optional<QByteArray> addRow(const QByteArray& text);

    // Takes back the newest line (an add the view could not store).
    void removeNewest();

    bool contains(const QByteArray& text) const;
    qsizetype count() const { return qsizetype(m_lines.size()); }
    const QByteArray& line(qsizetype i) const { return m_lines[size_t(i)]; }

    static QByteArray foldCase(const QByteArray& text);

private:
    void removeTop();
    void forget(const QByteArray& text);

    std::deque<QByteArray> m_lines;
    QHash<QByteArray, int> m_folded; // folded text -> how many lines have it
    std::int16_t m_maxRows = 0;
};
