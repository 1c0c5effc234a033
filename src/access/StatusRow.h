// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The left edges of a row of fields: each field stands at its form position
// unless the field before it reaches that far; then it stands `gap` pixels
// after that field's right edge. So no two fields overlap, and fields keep
// the form's positions wherever their texts fit.

#include <vector>

class QSize;
class QWidget;

namespace StatusRow {

struct Field
{
    int formLeft;
    int width;
};

std::vector<int> lefts(const std::vector<Field>& fields, int gap);

// Places the status fields (TStatusField) that are children of `bar`, in
// the order of their form positions, and gives the right edge of the last.
int place(QWidget* bar, int gap);

// The smallest client area that shows every control whole: the box round
// the client's controls other than `bar`, with as much room right of and
// below it as there is left of and above it, and under that the bar,
// `barHeight` high, which must be as wide as its fields (`fieldsRight`,
// plus the same room).
QSize clientMinimum(const QWidget* client, const QWidget* bar, int barHeight, int fieldsRight);

} // namespace StatusRow
