// SPDX-License-Identifier: GPL-3.0-or-later
// A tool tip made of a node's text is shown as that text, never as markup
// (rich text may name a file to read: "<img src=/dev/zero>").
#include "PlainToolTips.h"
#include "TryMacros.h"

#include <QApplication>
#include <QHelpEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

TEST(PlainToolTips, aToolTipLookingLikeMarkupIsShownAsItsText)
{
    const QString fromANode = QStringLiteral("DX de <img src=\"/dev/zero\">: <b>14025.0</b>");
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("cell"));
    model.setData(model.index(0, 0), fromANode, Qt::ToolTipRole);
    QTableView view;
    view.setModel(&model);
    PlainToolTips::install(&view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QPoint at = view.visualRect(model.index(0, 0)).center();
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(fromANode));
    EXPECT_FALSE(QToolTip::text().contains(QStringLiteral("<img")));
}

} // namespace
