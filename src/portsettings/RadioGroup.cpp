// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

// Shows a list of captions as exclusive radio buttons, held in a QButtonGroup whose ids are the
// item indexes, so that counting, lookup and selection all go through the group. Each toggle, by
// the user or by SetItemIndex, leads to updateTabStops, which adjusts the Tab stops to the
// selection.
TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(caption, parent), m_group(new QButtonGroup(this))
{
    columns = qMax(columns, 1);
    // Rounds up: 5 items in 2 columns give (5 + 1) / 2 = 3 rows.
    const int rows = qMax(1, int((items.size() + columns - 1) / columns));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 0, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        // Fills column by column: with 3 rows, item 4 lands in row 1, column 1.
        grid->addWidget(button, i % rows, i / rows);
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    connect(m_group, &QButtonGroup::buttonToggled, this, &TRadioGroup::updateTabStops);
}

int TRadioGroup::Count() const
{
    return int(m_group->buttons().size());
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

int TRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (Count() == 0)
        return;
    if (index >= Count())
        index = Count() - 1;
    if (index < 0) {
        // An exclusive group keeps one button checked: let go of it for a moment.
        if (QAbstractButton* checked = m_group->checkedButton()) {
            m_group->setExclusive(false);
            checked->setChecked(false);
            m_group->setExclusive(true);
        }
        // Called directly because no toggle is signalled when nothing was checked before.
        updateTabStops();
        return;
    }
    m_group->button(index)->setChecked(true);
}

void TRadioGroup::updateTabStops()
{
    QAbstractButton* checked = m_group->checkedButton();
    for (QAbstractButton* button : m_group->buttons())
        button->setFocusPolicy(!checked || button == checked ? Qt::StrongFocus : Qt::ClickFocus);
}
