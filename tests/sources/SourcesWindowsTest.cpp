// SPDX-License-Identifier: GPL-3.0-or-later
// The Sources dialog and the Sources window, offscreen: what they say, the
// settings file they leave, the lines they show.
#include "DeviceFactory.h"
#include "FakeDevice.h"
#include "IniFile.h"
#include "QtPrinters.h"
#include "SourceSet.h"
#include "SourceTableModel.h"
#include "SourcesDialog.h"
#include "SourcesSetup.h"
#include "SourcesWindow.h"
#include "TestHook.h"
#include "TryMacros.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty text, so a check that something is absent also holds
// where no file was written.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE can only leave a void function. A failure ends this
// function, not the test that called it.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// The dialog and the window work on one SourceSet, which the tests also inspect directly. COM3 is
// the Monitor port and COM6 a path where no device exists. The member folder comes before the
// paths built from it, and the constructor body may use tty because members are initialized first.
class SourcesWindowsTest : public ::testing::Test
{
protected:
    SourcesWindowsTest()
    {
        SourceSet::Environment env;
        env.names.setMappings({{3, QStringLiteral("telnet://dx.example.net:7300")}, {6, tty}});
        env.monitorComNumber = 3;
        set.setEnvironment(env);
    }

    QTemporaryDir folder;
    QString iniPath = folder.filePath(QStringLiteral("Tarvik16.ini"));
    // A serial port of the test's own: nothing there, so it never opens.
    QString tty = folder.filePath(QStringLiteral("ttyNone"));
    QWidget window;
    SourceSet set;
};

TEST_F(SourcesWindowsTest, dialogListsEveryPortAndWritesOnlyWhatTheOperatorChanged)
{
    // One entry to be refused and one good entry in lower case: both spellings have to survive the
    // saves below.
    writeFile(iniPath, "[Sources]\nCOM7=Skymmer\ncom9=node\n");
    SourcesSetup setup(set, &window);
    ASSERT_EQ(setup.commands().size(), 1);
    EXPECT_EQ(setup.commands().first().action->text(), "S&ources...");
    setup.load(TIniFile(iniPath));
    EXPECT_EQ(set.choices().kinds(), (QMap<std::uint16_t, SourceKind>{{9, SourceKind::Node}}));

    // Nothing changed: the file stays as the operator wrote it.
    TIniFile(iniPath).Update([&](TIniFile& ini) { setup.save(ini); });
    EXPECT_EQ(readFile(iniPath), "[Sources]\nCOM7=Skymmer\ncom9=node\n");

    QStringList seen;
    {
        // The hook gets the dialog during run() and acts as the operator; its result says how the
        // dialog ends, true for accepted. The braces end the hook once the dialog is done.
        TestHook hook(&SourcesDialog::SetTestHook, [&](SourcesDialog& dialog) {
            seen << dialog.RefusedLabel->text();
            for (std::uint16_t n : {3, 6, 9})
                seen << dialog.choiceBox(n)->accessibleName() + " = " +
                            dialog.choiceBox(n)->currentText();
            // The three entries are "none", "Node" and "Skimmer".
            EXPECT_EQ(dialog.choiceBox(1)->count(), 3);
            EXPECT_NE(dialog.choiceBox(16), nullptr);
            EXPECT_EQ(dialog.choiceBox(17), nullptr);
            // The policy is a set of bits, so the mask asks whether Tab reaches the box, whatever
            // else gives it the focus.
            EXPECT_EQ(dialog.choiceBox(1)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
            dialog.choiceBox(6)->setCurrentText(QStringLiteral("Skimmer"));
            dialog.choiceBox(9)->setCurrentText(QStringLiteral("none"));
            return true;
        });
        setup.commands().first().run();
    }
    EXPECT_EQ(
        seen.mid(0, 4),
        (QStringList{
            "The entry COM7=Skymmer of [Sources] is refused and left as written: the value is "
            "neither Node nor Skimmer",
            "COM3, telnet://dx.example.net:7300, the Monitor port: not opened "
            "twice = none",
            "COM6, " + tty + " = none", "COM9, /dev/ttyS0 = Node"}));
    // Setting COM9 to "none" removed it, and accepting the dialog put the new choices into the set
    // at once.
    EXPECT_EQ(set.choices().kinds(), (QMap<std::uint16_t, SourceKind>{{6, SourceKind::Skimmer}}));
    EXPECT_TRUE(set.started()) << "a source chosen connects at once";
    ASSERT_NE(set.source(6), nullptr);
    // The port is tried as soon as the source starts, and fails because the path does not exist.
    // The reason has to name that path.
    EXPECT_EQ(set.source(6)->status().state, BackgroundSource::State::Failed);
    EXPECT_TRUE(set.source(6)->status().detail.contains(tty))
        << set.source(6)->status().detail.toStdString();

    TIniFile(iniPath).Update([&](TIniFile& ini) { setup.save(ini); });
    // COM9 keeps its lower-case key and loses only its value, COM6 is added at the end, and the
    // refused entry is untouched.
    EXPECT_EQ(readFile(iniPath), "[Sources]\nCOM7=Skymmer\ncom9=\nCOM6=Skimmer\n");
    // A failed source goes on trying its port, so it is stopped before the test ends.
    set.source(6)->stop();
}

TEST_F(SourcesWindowsTest, withoutTheSectionNothingRunsAndCancelChangesNothing)
{
    SourcesSetup setup(set, &window);
    // No file was written in this test, so the load finds neither file nor section.
    setup.load(TIniFile(iniPath));
    set.start();
    EXPECT_TRUE(set.sources().isEmpty()) << "without the section nothing runs";
    EXPECT_EQ(set.model()->rowCount(), 0);
    // Returning false ends the dialog as cancelled, so the choice made just before it must be
    // thrown away.
    TestHook hook(&SourcesDialog::SetTestHook, [&](SourcesDialog& dialog) {
        dialog.choiceBox(6)->setCurrentText(QStringLiteral("Node"));
        return false;
    });
    setup.setUp();
    EXPECT_TRUE(set.choices().empty());
    EXPECT_TRUE(set.sources().isEmpty());
    TIniFile(iniPath).Update([&](TIniFile& ini) { setup.save(ini); });
    EXPECT_FALSE(readFile(iniPath).contains("Sources"));
}

TEST_F(SourcesWindowsTest, windowShowsTheSourcesAsATableAndALinesViewThatGoesOn)
{
    SourceSet::Environment env = set.environment();
    // The copied environment still names COM3 as the Monitor port, so COM5 and COM6 can both
    // become sources.
    env.names.setMappings({{5, QStringLiteral("fake:tnc")}, {6, QStringLiteral("fake:other")}});
    set.setEnvironment(env);
    SourceChoices choices;
    choices.set(5, SourceKind::Node);
    choices.set(6, SourceKind::Skimmer);
    set.setChoices(choices);
    FakeDevice* five = nullptr;
    FakeDevice* six = nullptr;
    // The makers fit only between these two steps: the sources exist once setChoices() has run,
    // and start() opens their devices.
    set.source(5)->devices().registerKind(QStringLiteral("fake:"), fakeDeviceMaker(five));
    set.source(6)->devices().registerKind(QStringLiteral("fake:"), fakeDeviceMaker(six));
    set.start();
    ASSERT_TRUE(five && six);
    five->receive("DX de Q2AAA:     14025.0  Q9XA        599  1234Z\r\n");
    // The line is in before the window is made, so the window has to show what the source already
    // kept and not just what comes later.
    QTRY_COMPARE(set.source(5)->lines().size(), 1);

    SourcesWindowFeature feature(set, &window);
    ASSERT_EQ(feature.commands().size(), 1);
    EXPECT_EQ(feature.commands().first().action->text(), "S&ources");
    feature.commands().first().run();
    SourcesWindow* shown = feature.window();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), "Sources - Tarvik 16");

    QTableView* table = shown->Table;
    QStringList headers;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        headers << table->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers,
              (QStringList{"Source", "Kind", "Address", "State", "Spots/min", "Last line"}));
    // Asks for the table as a screen reader would, to check that it is offered as a table with its
    // rows and columns.
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(table);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->role(), QAccessible::Table);
    ASSERT_NE(access->tableInterface(), nullptr);
    EXPECT_EQ(access->tableInterface()->rowCount(), 2);
    EXPECT_EQ(access->tableInterface()->columnCount(), 6);
    EXPECT_EQ(table->model()->index(0, SourceTableModel::LastLineColumn).data(),
              "DX de Q2AAA:     14025.0  Q9XA        599  1234Z");

    // Enter on the first row shows its lines, and they go on.
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(shown->shownSource(), set.source(5));
    EXPECT_EQ(shown->LinesLabel->text(), "Last lines of COM5:");
    EXPECT_TRUE(shown->Lines->isReadOnly());
    EXPECT_EQ(shown->Lines->toPlainText(), "DX de Q2AAA:     14025.0  Q9XA        599  1234Z");
    five->receive("To ALL de Q3DEF: contest this weekend\r\n");
    // The view is not asked to refresh; it must add the new line by itself while it shows this
    // source.
    QTRY_COMPARE(shown->Lines->toPlainText(), "DX de Q2AAA:     14025.0  Q9XA        599  1234Z\n"
                                              "ALL de Q3DEF: contest this weekend");
    // The button shows the row chosen; the other source's lines are not mixed in.
    table->setCurrentIndex(table->model()->index(1, 0));
    shown->ShowLinesButton->click();
    EXPECT_EQ(shown->LinesLabel->text(), "Last lines of COM6:");
    EXPECT_EQ(shown->Lines->toPlainText(), "");
    five->receive("To ALL de Q3DEF: more\r\n");
    // Waits at the source, whose third line proves that the text has come through. Only then does
    // an empty view mean that COM5's lines stay out of COM6's.
    QTRY_COMPARE(set.source(5)->lines().size(), 3);
    EXPECT_EQ(shown->Lines->toPlainText(), "");

    // A flood: the view keeps the last 200 lines, as the source does.
    table->setCurrentIndex(table->model()->index(0, 0));
    shown->ShowLinesButton->click();
    QByteArray flood;
    // COM5 now has 3 + 250 lines behind it, so the last 200 are the spots 51 to 250.
    for (int n = 1; n <= 250; ++n)
        flood += "DX de Q2AAA:     14025.0  Q9X" + QByteArray::number(n) + "  599  1234Z\r\n";
    five->receive(flood);
    QTRY_COMPARE(shown->Lines->document()->lastBlock().text(),
                 "DX de Q2AAA:     14025.0  Q9X250  599  1234Z");
    // Each line is one text block, so the number of blocks is the number of lines shown.
    EXPECT_EQ(shown->Lines->document()->blockCount(), 200);
    EXPECT_EQ(shown->Lines->document()->firstBlock().text(),
              "DX de Q2AAA:     14025.0  Q9X51  599  1234Z");
}

} // namespace
