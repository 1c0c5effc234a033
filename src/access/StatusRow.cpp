// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusRow.h"

#include "StatusField.h"

#include <QRect>
#include <QSize>

#include <algorithm>

namespace StatusRow {

// Lays out a row of status fields and works out the smallest client size that holds them and the
// other controls. place sorts the fields by form position, has lefts turn positions and widths
// into left edges, and moves the widgets. The right edge it returns is what clientMinimum takes as
// fieldsRight.
std::vector<int> lefts(const std::vector<Field>& fields, int gap)
{
    std::vector<int> result;
    result.reserve(fields.size());
    int nextFree = 0;
    bool first = true;
    for (const Field& f : fields) {
        // With gap 8, fields (0, 50), (40, 30) and (120, 20) get 0, 58 and 120: only the second is
        // pushed.
        const int left = first ? f.formLeft : std::max(f.formLeft, nextFree);
        result.push_back(left);
        nextFree = left + f.width + gap;
        first = false;
    }
    return result;
}

int place(QWidget* bar, int gap)
{
    QList<TStatusField*> fields = bar->findChildren<TStatusField*>(Qt::FindDirectChildrenOnly);
    // lefts looks only at the field before, so the order must be right; equal positions keep their
    // child order.
    std::stable_sort(
        fields.begin(), fields.end(),
        [](const TStatusField* a, const TStatusField* b) { return a->FormLeft() < b->FormLeft(); });
    std::vector<Field> row;
    for (const TStatusField* f : fields)
        row.push_back({f->FormLeft(), f->width()});
    const std::vector<int> at = lefts(row, gap);
    int right = 0;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        fields[i]->move(at[std::size_t(i)], fields[i]->y());
        // QRect::right() is left + width - 1, hence the 1 added here and in clientMinimum.
        right = fields[i]->geometry().right() + 1;
    }
    return right;
}

QSize clientMinimum(const QWidget* client, const QWidget* bar, int barHeight, int fieldsRight)
{
    QRect controls;
    for (const QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden, not isVisible, so that controls count even before the client itself is shown.
        if (child != bar && !child->isHidden())
            controls |= child->geometry();
    }
    const int marginX = std::max(0, controls.left());
    const int marginY = std::max(0, controls.top());
    const int width = std::max(controls.right() + 1 + marginX, fieldsRight + marginX);
    const int height = controls.bottom() + 1 + marginY + barHeight;
    return {width, height};
}

} // namespace StatusRow
