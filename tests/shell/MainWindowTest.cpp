// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "ComPort.h"
#include "ErrorBox.h"
#include "Kxmemo16.h"
#include "NeededFonts.h"
#include "Terminal.h"
#include "SourcesWindow.h"
#include "SpotTableFeature.h"
#include "SpotTableWindow.h"
#include "Trvabout.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

// Builds the main window from default settings and checks its placement, status texts, menu tree,
// fonts and accessible names, then how it behaves on About, on closing and when a line handler
// fails. Every test takes its window from start(), which does not call show() itself, so tests
// that depend on visibility or focus do that first. Changes of size, focus and visibility that may
// arrive through the event loop are awaited with the QTRY macros before anything is read from
// them. The helper lists the seven status bar texts from left to right, so that one comparison
// covers them all.
QStringList statusBar(const TTarvik16main& w)
{
    return {w.COMLabel->text(),           w.BaudLabel->text(),     w.ParityLabel->text(),
            w.DatabitsLabel->text(),      w.StopBitsLabel->text(), w.StatusLabel->text(),
            w.ScrollbackModeLabel->text()};
}

// The fixture's folder is new for each test and no settings are written here, so these values are
// the defaults a user without a settings file gets.
TEST_F(MainWindowTest, firstStartOpensAtDefaultPlacementWithDefaultStatus)
{
    TTarvik16main& w = start();
    EXPECT_EQ(w.windowTitle(), "Tarvik 16");
    EXPECT_EQ(w.geometry().size(), QSize(750, 547));
    EXPECT_EQ(w.pos(), QPoint(50, 50));
    EXPECT_EQ(statusBar(w),
              (QStringList{"COM1", "9600", "N", "8", "1", "Monitoring OFF", "Normal Mode"}));
    EXPECT_FALSE(w.ApdComPort1->Open());
    EXPECT_EQ(w.kxDXWindow->LineCount(), 1);
    EXPECT_EQ(w.kxDXWindow->Line(0), "DX Window");
    EXPECT_EQ(w.kxDXWindow->MaxRows(), 255);
    EXPECT_EQ(w.kxMemoAnnouncements->Line(0), "Announcement Window");
    EXPECT_FALSE(w.AboutBox->isVisible());
    EXPECT_FALSE(w.ApdComPort1->AutoOpen());
    EXPECT_EQ(w.ApdComPort1->SWFlowOptions(), TSWFlowOptions::swfBoth);
}

TEST_F(MainWindowTest, controlsSitWhereTheFormPutsThemAndOnlyTheStatusBarFollowsTheWidth)
{
    TTarvik16main& w = start();
    w.show();
    EXPECT_EQ(w.kxDXWindow->geometry(), QRect(8, 8, 569, 145));
    EXPECT_EQ(w.kxMemoAnnouncements->geometry(), QRect(8, 168, 569, 89));
    EXPECT_EQ(w.ApdTerminal1->pos(), QPoint(8, 272));
    const QWidget* client = w.centralWidget();
    EXPECT_EQ(w.Panel1->geometry(), QRect(0, client->height() - 30, client->width(), 30));
    const QList<QPair<QLabel*, int>> lefts = {{w.COMLabel, 16},
                                              {w.BaudLabel, 64},
                                              {w.ParityLabel, 104},
                                              {w.DatabitsLabel, 120},
                                              {w.StopBitsLabel, 136},
                                              {w.StatusLabel, 176},
                                              {w.ScrollbackModeLabel, 464}};
    // pos() counts from the label's parent, which is why the top is 8 here although the bar lies
    // at the window's bottom.
    for (const auto& [label, left] : lefts)
        EXPECT_EQ(label->pos(), QPoint(left, 8)) << label->text().toStdString();

    w.resize(900, 600);
    // The wait comes first because the new size may reach the panel only through the event loop;
    // the checks after it would otherwise read old places.
    QTRY_COMPARE(w.Panel1->width(), client->width());
    EXPECT_EQ(w.Panel1->y(), client->height() - 30);
    EXPECT_EQ(w.kxDXWindow->geometry(), QRect(8, 8, 569, 145));
}

TEST_F(MainWindowTest, menuTreeHasItsAcceleratorsAndNoShortcuts)
{
    TTarvik16main& w = start();
    QStringList tree;
    // Items are indented by two spaces under their top entry. A separator has no text and so
    // appears as the bare indent, and an entry without items, such as Monitor, adds just its own
    // line. Items of a deeper submenu would not be listed, only the submenu's title.
    for (QAction* top : w.MainMenu1->actions()) {
        tree << top->text();
        if (QMenu* menu = top->menu())
            for (QAction* item : menu->actions())
                tree << "  " + item->text();
        EXPECT_TRUE(top->shortcut().isEmpty());
    }
    EXPECT_EQ(tree, (QStringList{"&File", "  &Clear Terminal", "  E&xit", "&Settings",
                                 "  &Communications", "  &Network Node...", "  &Font", "  &List Windows Font",
                                 "  &Growing Layout", "  Talk &Trigger...", "  ", "  &Speak", "  Speak &Announcements and Talk",
                                 "  &Quiet in Scrollback Mode", "  S&ources...", "  Stat&ion Log...", "&Monitor", "S&pots", "  Go to the &DX Window", "  ",
                                 "  Band and Mode &Filter...", "  &Alerts...", "  &Radio and Country...",
                                 "  Spot &Log", "  ", "  Spot &Table", "  &Band Map...", "  Se&nd Spot...", "  S&ources", "&Help", "  &About"}));
    for (QAction* item : {w.ClearTerminal1, w.Exit1, w.Communications1, w.Font1, w.NetworkNode1,
                          w.ListFont1, w.GrowingLayout1, w.About1})
        EXPECT_TRUE(item->shortcut().isEmpty());
}

// The program ends with its main window: a spot table or sources window
// left open would keep it running, unseen behind the others, after Exit.
TEST_F(MainWindowTest, closingTheMainWindowTakesTheProgramsOtherWindowsWithIt)
{
    TTarvik16main& w = start();
    w.show();
    w.SpotTable->SpotTable1->trigger();
    w.SourcesView->SourcesItem->trigger();
    QTRY_VERIFY(w.SpotTable->window()->isVisible());
    ASSERT_TRUE(w.close());
    QStringList stillShown;
    // Asks the whole application and not just the children of the main window, so a window without
    // a parent is found too. Titles are gathered so that a failure says which window stayed open.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other->isVisible())
            stillShown << other->windowTitle();
    EXPECT_TRUE(stillShown.isEmpty()) << stillShown.join(", ").toStdString();
}

TEST_F(MainWindowTest, fontsAndColoursFollowTheForm)
{
    // Comes before the window is built, so a machine without the fonts reports a skip with its
    // reason and not a row of failures.
    if (const std::string why = NeededFonts::missing(); !why.empty())
        GTEST_SKIP() << why;
    TTarvik16main& w = start();
    EXPECT_EQ(w.font().family(), "Arial");
    EXPECT_EQ(w.font().pixelSize(), 13);
    EXPECT_EQ(w.kxDXWindow->font().family(), "Courier New");
    EXPECT_EQ(w.kxDXWindow->font().pixelSize(), 11);
    EXPECT_EQ(w.kxDXWindow->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(w.kxMemoAnnouncements->palette().color(QPalette::Text), QColor(0, 0, 0x80));
    // The pane keeps its colour together with its font, so both are read from Font() and not from
    // the palette as for the lists.
    EXPECT_EQ(w.ApdTerminal1->Font().color, QColor(Qt::yellow));
    EXPECT_EQ(w.ApdTerminal1->Font().font.pixelSize(), 12);
}

TEST_F(MainWindowTest, portLabelsShowWideValuesAndKeepParityOutsideTheTable)
{
    TTarvik16main& w = start();
    // The rows share one window and their order matters: parity 4 in the second row sets the
    // letter S, and the third row expects that same S because 7 changes nothing. A row put between
    // them with another valid parity would break the third.
    struct Case
    {
        std::uint16_t port;
        std::int32_t baud;
        std::uint8_t parity;
        QString com, speed, letter;
    } cases[] = {
        {12, 115200, 2, "COM12", "115200", "E"},
        {65535, -1, 4, "COM65535", "-1", "S"},
        {3, 300, 7, "COM3", "300", "S"}, // 7 is no parity: the letter stays
        {0, 9600, 3, "COM0", "9600", "M"},
    };
    for (const Case& c : cases) {
        w.ApdComPort1->SetComNumber(c.port);
        w.ApdComPort1->SetBaud(c.baud);
        w.ApdComPort1->SetParity(TParity(c.parity));
        w.UpdatePortLabels();
        EXPECT_EQ(w.COMLabel->text(), c.com);
        EXPECT_EQ(w.BaudLabel->text(), c.speed);
        EXPECT_EQ(w.ParityLabel->text(), c.letter);
    }
    EXPECT_EQ(w.StatusLabel->text(), "Monitoring OFF");
}

TEST_F(MainWindowTest, aboutShowsOneBoxAndOkHidesItWithFocusBackInTheTerminal)
{
    TTarvik16main& w = start();
    w.show();
    w.activateWindow();
    // Focus has to be in the terminal before About opens, or the check after OK could not show
    // that it came back. A widget has focus only in an active window, hence the activation above.
    QTRY_VERIFY(w.ApdTerminal1->hasFocus());

    // The second trigger runs while the box is still open, so the first must return at once; a box
    // with its own event loop would hold the test here.
    w.About1->trigger();
    w.About1->trigger();
    EXPECT_TRUE(w.AboutBox->isVisible());
    EXPECT_EQ(w.findChildren<TAboutBox*>().size(), 1);
    EXPECT_EQ(w.AboutBox->windowTitle(), "About");
    EXPECT_EQ(w.AboutBox->size(), QSize(319, 361));
    EXPECT_FALSE(w.AboutBox->isModal());
    EXPECT_EQ(w.AboutBox->ProductName->text(), "Tarvik 16");
    EXPECT_EQ(w.AboutBox->Version->text(), "Version 0.1 Beta");
    EXPECT_EQ(w.AboutBox->ProgramIcon->pixmap().size(), QSize(32, 32));

    QTest::mouseClick(w.AboutBox->OKButton, Qt::LeftButton);
    EXPECT_FALSE(w.AboutBox->isVisible());
    QTRY_VERIFY(w.ApdTerminal1->hasFocus());

    // OK only hides the box, so the same pointer must still be good for showing it again.
    w.About1->trigger();
    EXPECT_TRUE(w.AboutBox->isVisible());
}

TEST_F(MainWindowTest, exitClosesTheWindowAndWritesTheSettings)
{
    TTarvik16main& w = start();
    w.show();
    w.Exit1->trigger();
    EXPECT_FALSE(w.isVisible());
    // A missing file reads as empty and would fail here, so this also proves that the close
    // created it.
    EXPECT_TRUE(settingsOnDisk().startsWith("[Communications]"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainWindowTest, errorEscapingAHandlerShowsTheErrorBoxAndTheProgramGoesOn)
{
    TTarvik16main& w = start();
    // With a limit of 0 the list has no room for another line, which makes the insert below fail
    // on demand.
    w.kxDXWindow->SetTextStoreLimit(0);
    w.ApdComPort1TriggerData(*w.ApdComPort1, 0); // empty line: nothing written, no error
    EXPECT_TRUE(boxes.boxes.empty());

    w.LineBuffer = QByteArray("\r\nDX de Q1ABC: 14025.0 Q2XYZ");
    // The handler is called directly, so guarded() is what catches the error and turns it into a
    // box; without it the error would end the test.
    ErrorBox::guarded([&] { w.ApdComPort1TriggerData(*w.ApdComPort1, 0); });
    // Stops the test when no box came, since the lines below read the first one.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "Tarvik 16");
    EXPECT_EQ(boxes.boxes[0].text, "Unable to insert a line.");
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
    // The line stays gathered for the next line event.
    EXPECT_EQ(w.LineBuffer.bytes(), "\r\nDX de Q1ABC: 14025.0 Q2XYZ");
}

TEST_F(MainWindowTest, everyControlHasAnAccessibleName)
{
    TTarvik16main& w = start();
    for (QWidget* control : std::initializer_list<QWidget*>{
             w.kxDXWindow, w.kxMemoAnnouncements, w.ApdTerminal1, w.Panel1, w.COMLabel, w.BaudLabel,
             w.ParityLabel, w.DatabitsLabel, w.StopBitsLabel, w.StatusLabel,
             w.ScrollbackModeLabel}) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(control);
        // Must stop the test on null, because the next line uses the pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << control->metaObject()->className();
    }
}

} // namespace
