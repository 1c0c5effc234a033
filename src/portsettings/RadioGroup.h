// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TRadioGroup: a captioned box of radio buttons, one item each, laid out in
// columns (the items fill the first column top to bottom, then the next).
// ItemIndex is the selected item, -1 when none is selected. Tab enters the
// group at its selected item (at every item while none is selected): only
// that item takes the focus from Tab, so the focus goes straight there and
// assistive tools hear of it once. The arrow keys move between the items.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, int columns,
                QWidget* parent = nullptr);

    int Count() const;
    QRadioButton* Button(int index) const;

    int ItemIndex() const;
    // Below 0 selects no item; past the last item selects the last one.
    void SetItemIndex(int index);

private:
    void updateTabStops();

    QButtonGroup* m_group = nullptr;
};
