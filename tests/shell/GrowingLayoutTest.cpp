// SPDX-License-Identifier: GPL-3.0-or-later
// The growing layout: off by default (the form's places), and when the
// operator turns it on, the two list windows and the pane share the window
// above the status bar, the pane shows as many rows and columns as fit, and
// the splitter positions come back at the next start.
#include "MainWindowFixture.h"

#include "FontDialog.h"
#include "GrowingLayout.h"
#include "Kxmemo16.h"
#include "NeededFonts.h"
#include "Terminal.h"
#include "TestHook.h"

#include <QAction>
#include <QFrame>
#include <QSplitter>
#include <QTest>

namespace {

class GrowingLayoutTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The shares and the rows and columns are worked out in the window's fonts.
        if (const std::string why = NeededFonts::missing(); !why.empty())
            GTEST_SKIP() << why;
    }
    TTarvik16main& startShown(bool growing)
    {
        TTarvik16main& w = start();
        if (growing && !w.GrowingLayout1->isChecked())
            w.GrowingLayout1->trigger();
        w.show();
        return w;
    }
    void resizeTo(TTarvik16main& w, QSize size)
    {
        w.resize(size);
        QTRY_COMPARE(w.size(), size);
        QCoreApplication::processEvents();
    }
    // The room between the margins and above the status bar.
    static QRect shared(const TTarvik16main& w)
    {
        const QWidget* client = w.centralWidget();
        return QRect(8, 8, client->width() - 16, client->height() - 30 - 16);
    }
    static QList<QWidget*> windows(const TTarvik16main& w)
    {
        return {w.kxDXWindow, w.kxMemoAnnouncements, w.ApdTerminal1};
    }
};

TEST_F(GrowingLayoutTest, isOffByDefaultAndTheFormsPlacesStayWhenTheWindowGrows)
{
    TTarvik16main& w = startShown(false);
    EXPECT_TRUE(w.GrowingLayout1->isCheckable());
    EXPECT_FALSE(w.GrowingLayout1->isChecked());
    resizeTo(w, {1280, 1000});
    EXPECT_EQ(w.kxDXWindow->geometry(), QRect(8, 8, 569, 145));
    EXPECT_EQ(w.kxMemoAnnouncements->geometry(), QRect(8, 168, 569, 89));
    EXPECT_EQ(w.ApdTerminal1->geometry(), QRect(QPoint(8, 272), w.ApdTerminal1->sizeHint()));
    EXPECT_EQ(w.ApdTerminal1->ShownRows(), 8);
    EXPECT_EQ(w.ApdTerminal1->ShownColumns(), 80);
    w.close();
    EXPECT_FALSE(settingsOnDisk().contains("[Growing Layout]"));
}

TEST_F(GrowingLayoutTest, windowsFillTheClientAreaAndFollowItsSizeInProportion)
{
    TTarvik16main& w = startShown(true);
    QList<int> heightsBefore;
    for (const QSize size : {QSize(750, 547), QSize(1280, 1000), QSize(640, 480)}) {
        resizeTo(w, size);
        const QRect room = shared(w);
        QList<int> heights;
        int top = room.top();
        for (QWidget* window : windows(w)) {
            const QRect g = window->geometry().translated(window->parentWidget()->pos());
            EXPECT_EQ(g.left(), room.left()) << window->objectName().toStdString();
            EXPECT_EQ(g.width(), room.width()) << window->objectName().toStdString();
            EXPECT_GE(g.top(), top);
            top = g.bottom() + 1;
            heights << g.height();
        }
        EXPECT_EQ(w.ApdTerminal1->geometry().translated(w.Layout->Splitter()->pos()).bottom(),
                  room.bottom());
        // The status bar is still across the bottom.
        EXPECT_EQ(w.Panel1->geometry(),
                  QRect(0, w.centralWidget()->height() - 30, w.centralWidget()->width(), 30));
        if (!heightsBefore.isEmpty()) {
            // DX window to pane, as before, within rounding.
            const double before = double(heightsBefore[0]) / heightsBefore[2];
            EXPECT_NEAR(double(heights[0]) / heights[2], before, 0.02);
        }
        heightsBefore = heights;
    }
}

struct PaneCase
{
    QSize window;
    bool allColumns; // wide enough for the buffer's 80 columns
};

// Printed by its size: the bytes of the whole case hold padding never set.
void PrintTo(const PaneCase& c, std::ostream* os)
{
    *os << c.window.width() << 'x' << c.window.height();
}

class GrowingPane : public GrowingLayoutTest, public ::testing::WithParamInterface<PaneCase>
{
};

TEST_P(GrowingPane, showsAsManyWholeRowsAndColumnsAsItsShareHolds)
{
    TTarvik16main& w = startShown(true);
    resizeTo(w, GetParam().window);
    const TApdTerminal& pane = *w.ApdTerminal1;
    const QSize cell = pane.CellSize();
    const QSize area = pane.viewport()->size();
    EXPECT_EQ(pane.ShownRows(), area.height() / cell.height());
    EXPECT_EQ(pane.ShownColumns(), std::min(80, area.width() / cell.width()));
    EXPECT_EQ(pane.ShownColumns() == 80, GetParam().allColumns)
        << "window " << w.width() << "x" << w.height() << ", minimum " << w.minimumSizeHint().width()
        << ", columns " << pane.ShownColumns();
    // More room than the form's eight rows once the window is as tall as the
    // form's default.
    EXPECT_GT(pane.ShownRows(), 8);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GrowingPane,
                         ::testing::Values(PaneCase{{750, 547}, true}, PaneCase{{1280, 1000}, true},
                                           // Near the window's minimum width, which still
                                           // holds all columns.
                                           PaneCase{{600, 600}, true}));

TEST_F(GrowingLayoutTest, paneRowsGrowWithTheWindow)
{
    TTarvik16main& w = startShown(true);
    resizeTo(w, {750, 547});
    const int smallRows = w.ApdTerminal1->ShownRows();
    resizeTo(w, {1280, 1000});
    EXPECT_GT(w.ApdTerminal1->ShownRows(), smallRows + 8);
}

TEST_F(GrowingLayoutTest, draggedSplitterPositionsComeBackAfterARestart)
{
    TTarvik16main& w = startShown(true);
    resizeTo(w, {780, 580});
    QSplitter* splitter = w.Layout->Splitter();
    // The operator drags the handle under the DX window 60 pixels down.
    const QList<int> before = splitter->sizes();
    QSplitterHandle* handle = splitter->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(0, 60));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 60));
    const QList<int> dragged = splitter->sizes();
    ASSERT_GT(dragged[0], before[0] + 30);
    w.close();
    const QByteArray file = settingsOnDisk().replace("\r\n", "\n");
    EXPECT_TRUE(file.contains("[Growing Layout]\nOn=1\n")) << file.toStdString();

    window.reset();
    TTarvik16main& again = startShown(false); // the file turns it on
    EXPECT_TRUE(again.GrowingLayout1->isChecked());
    QTRY_COMPARE(again.size(), QSize(780, 580));
    QTRY_COMPARE(again.Layout->Splitter()->sizes(), dragged);
}

// A new terminal font leaves the pane its whole share of the window.
TEST_F(GrowingLayoutTest, paneKeepsItsShareAfterANewTerminalFont)
{
    TTarvik16main& w = startShown(true);
    resizeTo(w, {1000, 800});
    const QRect before = w.ApdTerminal1->geometry();
    QFont larger(QStringLiteral("Courier New"));
    larger.setPixelSize(19);
    {
        const TestHook pick(&TFontDialog::SetTestHook, [larger](TFontDialog& dialog) {
            dialog.SetFont({larger, QColor(Qt::yellow)});
            return true;
        });
        w.Font1->trigger();
    }
    QTRY_COMPARE(w.ApdTerminal1->geometry(), before);
    const QSize cell = w.ApdTerminal1->CellSize();
    EXPECT_EQ(w.ApdTerminal1->ShownRows(), w.ApdTerminal1->viewport()->height() / cell.height());

    // Back in the form's place, the pane holds whole cells of the new font.
    w.GrowingLayout1->trigger();
    EXPECT_EQ(w.ApdTerminal1->pos(), QPoint(8, 272));
    EXPECT_EQ(w.ApdTerminal1->height() % cell.height(), 0);
    EXPECT_EQ(w.ApdTerminal1->width() % cell.width(), 0);
}

TEST_F(GrowingLayoutTest, turningItOffPutsTheWindowsBackInTheFormsPlaces)
{
    TTarvik16main& w = startShown(true);
    resizeTo(w, {1280, 1000});
    w.GrowingLayout1->trigger();
    EXPECT_FALSE(w.GrowingLayout1->isChecked());
    EXPECT_EQ(w.kxDXWindow->parentWidget(), w.centralWidget());
    EXPECT_EQ(w.kxDXWindow->geometry(), QRect(8, 8, 569, 145));
    EXPECT_EQ(w.kxMemoAnnouncements->geometry(), QRect(8, 168, 569, 89));
    EXPECT_EQ(w.ApdTerminal1->pos(), QPoint(8, 272));
    EXPECT_EQ(w.ApdTerminal1->ShownRows(), 8);
    EXPECT_TRUE(w.ApdTerminal1->isVisible());
    w.close();
    EXPECT_TRUE(settingsOnDisk().replace("\r\n", "\n").contains("[Growing Layout]\nOn=0\n"));
}

TEST_F(GrowingLayoutTest, damagedSizesInTheFileGiveTheFormsProportions)
{
    writeSettings("[Growing Layout]\r\nOn=1\r\nSizes=12,x,-4\r\n");
    TTarvik16main& w = startShown(false);
    resizeTo(w, {750, 547});
    const QList<int> sizes = w.Layout->Splitter()->sizes();
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_NEAR(double(sizes[0]) / sizes[1], 145.0 / 89.0, 0.05);
}

} // namespace
