// SPDX-License-Identifier: GPL-3.0-or-later
#include "RadioGroup.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QStringList dataBitItems()
{
    return {QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("6"), QStringLiteral("5")};
}

TEST(RadioGroup, itemIndexOutsideTheItemsSelectsLastOrNone)
{
    TRadioGroup group(QStringLiteral("&Data bits:"), dataBitItems(), 2);
    struct Case
    {
        int written;
        int read;
    } cases[] = {{2, 2}, {0, 0}, {3, 3}, {4, 3}, {1000, 3}, {-1, -1}, {-7, -1}, {1, 1}};
    for (const Case& c : cases) {
        group.SetItemIndex(c.written);
        EXPECT_EQ(group.ItemIndex(), c.read) << "written " << c.written;
        int checked = 0;
        for (int i = 0; i < group.Count(); ++i)
            checked += group.Button(i)->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, c.read < 0 ? 0 : 1) << "written " << c.written;
    }
}

TEST(RadioGroup, operatorCanSelectAgainAfterNoneWasSelected)
{
    TRadioGroup group(QStringLiteral("&Stop bits:"), {QStringLiteral("1"), QStringLiteral("2")}, 2);
    group.SetItemIndex(0);
    group.SetItemIndex(-1);
    group.Button(1)->click();
    EXPECT_EQ(group.ItemIndex(), 1);
    group.Button(0)->click();
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_FALSE(group.Button(1)->isChecked());
}

TEST(RadioGroup, itemsFillTwoColumnsFirstColumnFirst)
{
    QStringList items;
    for (int i = 0; i < 10; ++i)
        items << QString::number(i);
    TRadioGroup group(QStringLiteral("&Baud rates:"), items, 2);
    group.setGeometry(8, 112, 169, 113);
    group.show();
    // Five rows: items 0 to 4 on the left, 5 to 9 on the right, row by row.
    for (int row = 0; row < 5; ++row) {
        const QRect left = group.Button(row)->geometry();
        const QRect right = group.Button(row + 5)->geometry();
        EXPECT_EQ(left.top(), right.top()) << "row " << row;
        EXPECT_LT(left.right(), right.left()) << "row " << row;
        if (row > 0) {
            EXPECT_GT(left.top(), group.Button(row - 1)->geometry().top()) << "row " << row;
        }
    }
}

// Every item that takes the focus, in order: each focus change is one that
// assistive tools are told of.
class FocusTaken : public QObject
{
public:
    std::vector<QObject*> order;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            order.push_back(watched);
        return false;
    }
};

// Tab into a group goes straight to its selected item: no other item takes
// the focus on the way, so a screen reader never names another item as the
// focused one.
TEST(RadioGroup, tabFocusesTheSelectedItemOnly)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    auto* group = new TRadioGroup(QStringLiteral("&Baud rates:"),
                                  {QStringLiteral("300"), QStringLiteral("600"),
                                   QStringLiteral("1200"), QStringLiteral("9600")},
                                  2, &window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(group),
                       static_cast<QWidget*>(after)})
        layout->addWidget(w);
    QWidget::setTabOrder(before, group->Button(0));
    for (int i = 1; i < group->Count(); ++i)
        QWidget::setTabOrder(group->Button(i - 1), group->Button(i));
    QWidget::setTabOrder(group->Button(group->Count() - 1), after);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case
    {
        int selected;
        Qt::Key key;
        QLineEdit* from;
        int focused;
    } cases[] = {
        {3, Qt::Key_Tab, before, 3},
        {0, Qt::Key_Tab, before, 0},
        {2, Qt::Key_Backtab, after, 2},
        {-1, Qt::Key_Tab, before, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        group->SetItemIndex(c.selected);
        c.from->setFocus();
        FocusTaken taken;
        for (int i = 0; i < group->Count(); ++i)
            group->Button(i)->installEventFilter(&taken);
        QTest::keyClick(c.from, c.key,
                        c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget* expected = group->Button(c.focused);
        EXPECT_EQ(QApplication::focusWidget(), expected);
        EXPECT_EQ(taken.order, std::vector<QObject*>{expected});
    }
    // Within the group the arrow keys still move from item to item.
    group->SetItemIndex(0);
    group->Button(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(group->Button(0), Qt::Key_Down);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), group->Button(1));
    // And Tab leaves the group from its newly selected item.
    QTest::keyClick(group->Button(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

} // namespace
