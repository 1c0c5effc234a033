// SPDX-License-Identifier: GPL-3.0-or-later
// The Spot Table window as the operator meets it, offscreen: its title,
// the table as assistive tools see it, tool tips, "Show hidden", the status
// line, Enter and a double click tuning, Esc; and the feature: its command,
// the Monitor port's spots, the first valid spoken once, its setting.
#include "IniFile.h"
#include "Reports.h"
#include "SpotTableFeature.h"
#include "SpotTableFilter.h"
#include "SpotTableWindow.h"
#include "TestFiles.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace TestReports;

// Drives the spot table through real Qt widgets and checks what they show, say and send. Tests on
// the first fixture put reports into a model with addReport, turn them into rows with applyBatch,
// and read the rows back through the view's own model, which is already filtered and sorted. Tests
// on the second fixture enter one layer up, through the feature, and catch speech and tuning in
// lists by way of callbacks. Both fixtures set a clock that reads their `seconds` member, so time
// stands still until a test moves it. Results that may arrive through the event loop are polled
// with the QTRY macros.
struct SpotTableOnScreen : ::testing::Test
{
    qint64 seconds = 0;
    SpotTableModel model;
    // Holds on to `model`, so it must be declared after it: members are built in this order and
    // destroyed in reverse.
    SpotTableWindow window{model};

    SpotTableOnScreen()
    {
        // A window not shown follows nothing: these are the window's own.
        window.show();
        model.setClock([this] { return at(seconds); });
        // Three skimmers, Q1SK-# to Q3SK-#, on one frequency are just enough to grade Q9XYZ valid.
        // The two calls below have one human spotter each and stay ungraded.
        for (int i = 1; i <= 3; ++i)
            model.addReport(report(("Q" + std::to_string(i) + "SK-#").c_str(), 14025.0, "Q9XYZ"));
        model.addReport(report("Q1ABC", 50313.0, "Q9SIX"));
        model.addReport(report("Q1ABC", 7025.0, "Q9SEV", 0, 5, "CW up 1"));
        // Reports wait until a batch is applied; without this the table would still be empty when
        // a test starts.
        model.applyBatch();
        SpotFilter filter;
        // Only Q9SIX at 50313.0 is on 6 m, so the tests start from three rows in the model, two
        // shown and one hidden.
        filter.setBandShown(Band::B6m, false);
        model.setFilter(filter);
    }
    // Reads the view's model, not the fixture's, so the calls come in the order on screen and
    // hidden rows are missing.
    QStringList calls() const
    {
        QStringList out;
        QAbstractItemModel* m = window.table()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, SpotTableModel::Call).data().toString();
        return out;
    }
    // Gives -1 for a call that is not shown; an index made from that is invalid and its data
    // empty, so the comparison fails instead of reading another row.
    int rowOf(const char* call) const { return int(calls().indexOf(QLatin1String(call))); }
};

TEST_F(SpotTableOnScreen, opensWithTheTableFocusedAndNamed)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Qt reports no focus widget while none of its windows is active, so the focus check below
    // depends on this.
    window.activateWindow();
    EXPECT_EQ(window.windowTitle(), "Spot Table - Tarvik 16");
    QTRY_COMPARE(QApplication::focusWidget(), window.table());
    EXPECT_EQ(window.table()->accessibleName(), "Spot table");
    EXPECT_TRUE(window.table()->currentIndex().isValid());

    // A table to assistive tools: rows, columns, headers.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.table());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    // Assistive tools get the filtered table: the 6 m row is not counted.
    EXPECT_EQ(cells->rowCount(), 2);
    QAccessibleInterface* cell = cells->cellAt(rowOf("Q9XYZ"), SpotTableModel::Grade);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "valid"); // the word, not the letter shown
    EXPECT_TRUE(cell->text(QAccessible::Description).startsWith("Valid: heard by 3 skimmers"));
    ASSERT_NE(cell->tableCellInterface(), nullptr);
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), SpotTableModel::Grade);
    EXPECT_EQ(cells->columnDescription(SpotTableModel::Grade), "Grade");

    // Opened empty, the keyboard is on the first row once one comes.
    SpotTableModel empty;
    SpotTableWindow later(empty);
    later.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&later));
    EXPECT_FALSE(later.table()->currentIndex().isValid());
    empty.addReport(report("Q1ABC", 7025.0, "Q9SEV"));
    empty.applyBatch();
    // An invalid index has row -1, so this also proves that there is a current cell.
    EXPECT_EQ(later.table()->currentIndex().row(), 0);

    // A table not shown moves no keyboard: a screen reader would hear rows
    // of a window the operator has not opened. It starts on the first row
    // when it opens.
    SpotTableModel unseen;
    SpotTableWindow closed(unseen);
    unseen.addReport(report("Q1ABC", 7025.0, "Q9SEV"));
    unseen.applyBatch();
    EXPECT_FALSE(closed.table()->currentIndex().isValid());
    // Nor do its filter and sorting follow the rows meanwhile (a busy feed
    // would keep them busy for a table nobody sees).
    EXPECT_EQ(closed.table()->model()->rowCount(), 0);
    closed.show();
    // Checked straight after show(), with no wait: the rows must be there by the time it returns.
    EXPECT_EQ(closed.table()->model()->rowCount(), 1);
    EXPECT_EQ(closed.table()->currentIndex().row(), 0);
}

TEST_F(SpotTableOnScreen, toolTipsSayWhyAndShowHiddenListsTheRowsHeldBack)
{
    QAbstractItemModel* shown = window.table()->model();
    // 7025.0 comes before 14025.0 although Q9XYZ was reported first.
    EXPECT_EQ(calls(), QStringList({"Q9SEV", "Q9XYZ"})); // by frequency
    EXPECT_EQ(shown->index(rowOf("Q9SEV"), SpotTableModel::Comment).data(Qt::ToolTipRole).toString(),
              "Not yet graded: spotted by Q1ABC only, no skimmer has heard it\n"
              "Shown: 40 m and CW are on in the filter");
    QTRY_COMPARE(window.statusLine()->text(), QStringLiteral("2 rows shown, 1 hidden"));

    EXPECT_EQ(window.showHiddenBox()->text(), "Show &hidden");
    window.show();
    // Shortcuts go to the active window only, so the key below must wait until this one is active.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // As the keyboard sends it: through the window, shortcuts first.
    QTest::keyClick(window.windowHandle(), Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(window.showHiddenBox()->isChecked()); // the box is pressed, then let go
    // The uncovered row takes its place by frequency; 50313.0 is the highest, so it comes last.
    EXPECT_EQ(calls(), QStringList({"Q9SEV", "Q9XYZ", "Q9SIX"}));
    EXPECT_EQ(shown->index(rowOf("Q9SIX"), SpotTableModel::Call).data(Qt::ToolTipRole).toString(),
              "Not yet graded: spotted by Q1ABC only, no skimmer has heard it\n"
              "Hidden: 6 m is off in the band filter");
    // The wording changes with the box: hidden rows are now part of the total, 2 + 1 = 3, and no
    // longer counted beside it.
    QTRY_COMPARE(window.statusLine()->text(), QStringLiteral("3 rows, 1 of them hidden by the filter"));
}

TEST_F(SpotTableOnScreen, statusLineSaysHowFarBehind)
{
    const struct
    {
        // Holds the reports waiting, the delay in milliseconds and the reports dropped, in that
        // order: 3400 is worded as 3 s. A part that is zero is left out, "1 report" is singular,
        // and with nothing waiting or dropped the text is empty.
        SpotTableModel::Backlog backlog;
        const char* text;
    } cases[] = {
        {{1234, 3400, 0}, "Behind by 1,234 reports (3 s)"},
        {{1, 0, 0}, "Behind by 1 report (0 s)"},
        {{100000, 41000, 5321}, "Behind by 100,000 reports (41 s); 5,321 reports dropped, the table being too far behind"},
        {{0, 0, 1}, "1 report dropped, the table being too far behind"},
        {{0, 0, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpotTableWindow::backlogText(c.backlog), c.text) << c.text;

    // From the model, as it falls behind.
    for (int i = 0; i < 40; ++i)
        model.addReport(report("Q1ABC", 3510.0 + 5 * i, "Q9AB"));
    // The reports were added at second 0, so moving the clock before the batch makes those still
    // waiting 2 s old.
    seconds = 2;
    // Takes 10 of the 40 reports. They lie 5 kHz apart and each becomes a row of its own, so 2 +
    // 10 = 12 rows are shown and 30 reports wait.
    model.applyBatch(10);
    QTRY_COMPARE(window.statusLine()->text(), QStringLiteral("12 rows shown, 1 hidden. Behind by 30 reports (2 s)"));
    model.applyBatch();
    QTRY_COMPARE(window.statusLine()->text(), QStringLiteral("42 rows shown, 1 hidden"));
}

TEST_F(SpotTableOnScreen, enterOrADoubleClickTunesAndEscCloses)
{
    QSignalSpy tuned(&window, &SpotTableWindow::tuneRequested);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView* table = window.table();
    // The Country column is chosen to show that Enter tunes the row whichever cell is current.
    table->setCurrentIndex(table->model()->index(rowOf("Q9SEV"), SpotTableModel::Country));
    QTest::keyClick(table, Qt::Key_Return);
    // The keypad's Enter has a key code of its own, so it is tried besides Return.
    QTest::keyClick(table, Qt::Key_Enter, Qt::KeypadModifier);
    // An assertion, because tuned[0] below must exist.
    ASSERT_EQ(tuned.count(), 2);
    const auto spot = tuned[0][0].value<Spot>();
    EXPECT_EQ(spot.call, "Q9SEV");
    EXPECT_EQ(spot.frequency, "7025.0");
    EXPECT_EQ(spot.mode, Mode::CW);

    const QModelIndex xyz = table->model()->index(rowOf("Q9XYZ"), SpotTableModel::Frequency);
    const QPoint centre = table->visualRect(xyz).center();
    // The view takes a double click for a plain press unless the same cell was pressed just
    // before, so a click comes first, as from a real mouse. The count of 3 after two keys also
    // shows that the single click did not tune.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(tuned.count(), 3);
    EXPECT_EQ(tuned[2][0].value<Spot>().call, "Q9XYZ");

    // Sent to the table, which has the keyboard, yet it is the window that must close.
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SpotTableOnScreen, neededColumnIsThereOnlyWhenAsked)
{
    // Asks the accessibility interface for the headings, so the test covers the columns that
    // assistive tools are told of.
    const auto headers = [](SpotTableWindow& w) {
        QStringList out;
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.table());
        QAccessibleTableInterface* cells = table->tableInterface();
        for (int c = 0; c < cells->columnCount(); ++c)
            out << cells->columnDescription(c);
        return out;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QStringList columns = {"Frequency", "Call", "Country", "Grade", "Spotters", "Sources", "Age",
                                 "Mode", "Comment"};
    EXPECT_EQ(headers(window), columns);

    // A station log set (before assistive tools first look at the window:
    // Qt 6.4 keeps the cells it made of the columns before).
    SpotTableWindow withLog(model);
    withLog.setNeededShown(true);
    withLog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&withLog));
    EXPECT_EQ(headers(withLog), columns + QStringList{"Needed"});
    // Sorting still goes by the column's values.
    withLog.table()->sortByColumn(SpotTableModel::Frequency, Qt::DescendingOrder);
    // Sorted as text, "7025.0" would come out above "14025.0" in descending order and put Q9SEV
    // first; sorted as numbers, Q9XYZ leads. The higher Q9SIX is still filtered out.
    EXPECT_EQ(withLog.table()->model()->index(0, SpotTableModel::Call).data().toString(), "Q9XYZ");
    withLog.setNeededShown(false);
    // ColumnCount includes Needed, so one less remains once that column is gone.
    EXPECT_EQ(withLog.table()->model()->columnCount(), SpotTableModel::ColumnCount - 1);
}

struct SpotTableAsFeature : ::testing::Test
{
    qint64 seconds = 0;
    SpotTableFeature feature;
    QTemporaryDir dir;

    SpotTableAsFeature()
    {
        feature.setClock([this] { return at(seconds); });
    }
    QString iniPath() const { return dir.filePath(QStringLiteral("Tarvik16.ini")); }
};

TEST_F(SpotTableAsFeature, itsCommandOpensTheWindow)
{
    const auto commands = feature.commands();
    ASSERT_EQ(commands.size(), 1);
    // The ampersand only marks the shortcut letter and may move without failing the test.
    EXPECT_EQ(commands[0].action->text().remove(QLatin1Char('&')), "Spot Table");
    commands[0].run();
    ASSERT_NE(feature.window(), nullptr);
    EXPECT_TRUE(feature.window()->isVisible());
    EXPECT_EQ(feature.window()->windowTitle(), "Spot Table - Tarvik 16");
    feature.window()->close();
}

TEST_F(SpotTableAsFeature, theMonitorPortsSpotsBecomeReportsAndTheFirstValidIsSpokenOnce)
{
    QStringList spoken;
    feature.setSpeaker([&](const QString& text) { spoken << text; });
    // The port's spots carry no source number of their own; the feature asks this callback for it.
    feature.setMonitorSource([] { return std::uint16_t(3); });
    QList<Spot> tuned;
    feature.setTuner([&](const Spot& spot) { tuned << spot; });

    // Only the spot is handed over, not a whole report, so the 3 in the Sources column can come
    // only from the callback above.
    feature.spotSeen(report("Q1ABC", 14025.1, "Q9XYZ").spot, true);
    for (int i = 1; i <= 4; ++i)
        feature.addReport(report(("Q" + std::to_string(i) + "SK-#").c_str(), 14025.1, "Q9XYZ", 0, 6));
    feature.model().applyBatch();
    seconds = 60;
    // A fifth skimmer a minute later, in a second batch, adds to a row that is already valid and
    // must not make it spoken again.
    feature.addReport(report("Q5SK-#", 14025.1, "Q9XYZ", 60, 6));
    feature.model().applyBatch();
    ASSERT_EQ(feature.model().rowCount(), 1);
    EXPECT_EQ(feature.model().index(0, SpotTableModel::Sources).data().toString(), "3, 6");
    EXPECT_EQ(spoken, QStringList({"14.025.1, Q9XYZ, valid"}));

    feature.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(feature.window()));
    feature.window()->table()->setCurrentIndex(feature.window()->table()->model()->index(0, 0));
    QTest::keyClick(feature.window()->table(), Qt::Key_Return);
    ASSERT_EQ(tuned.size(), 1);
    EXPECT_EQ(tuned[0].call, "Q9XYZ");
    feature.window()->close();
}

TEST_F(SpotTableAsFeature, showHiddenIsWrittenOnlyOnceChanged)
{
    putFile(iniPath(), "[Spot Table]\nShow Hidden=1\n");
    TIniFile ini(iniPath());
    feature.load(ini);
    EXPECT_TRUE(feature.window()->showsHidden());
    // The setting has to reach both the window and the filter behind it, or the box and the rows
    // would disagree.
    EXPECT_TRUE(feature.window()->filter()->showsHidden());

    QTemporaryDir other;
    const QString fresh = other.filePath(QStringLiteral("Tarvik16.ini"));
    putFile(fresh, "[Other]\nKey=1\n");
    TIniFile freshIni(fresh);
    SpotTableFeature untouched;
    untouched.load(freshIni);
    freshIni.Update([&](TIniFile& f) { untouched.save(f); });
    // Compared byte for byte: saving an unchanged setting must not add a section to the operator's
    // file.
    EXPECT_EQ(fileBytes(fresh), "[Other]\nKey=1\n");

    // Clicks the box as the operator would, which is what marks the setting as changed.
    untouched.window()->showHiddenBox()->click();
    freshIni.Update([&](TIniFile& f) { untouched.save(f); });
    EXPECT_TRUE(fileBytes(fresh).contains("[Spot Table]\nShow Hidden=1\n")) << fileBytes(fresh).constData();
}

} // namespace
