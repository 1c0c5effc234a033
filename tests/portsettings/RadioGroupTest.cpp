#include "RadioGroup.h"

#include <QRadioButton>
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

} // namespace
