// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with more than one source, as a new user sets it up: the
// Monitor port on a TNC (a pseudo-terminal) and two background sources on
// nodes reached by telnet on 127.0.0.1, a human cluster node (COM5) and a
// skimmer feed (COM6). The test plays every node, so it decides which line
// arrives where; what the operator should see is worked out from what was
// sent: the spot table merging all three, the DX window and the terminal
// pane showing the Monitor port's node only, the calls the nodes were given,
// a source lost and back, and a settings file without sources.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "CellBuffer.h"
#include "ComPort.h"
#include "FastNodeTiming.h"
#include "Glyphs.h"
#include "Kxmemo16.h"
#include "Pty.h"
#include "SourceSet.h"
#include "SourceTableModel.h"
#include "SourcesWindow.h"
#include "SpotTableFeature.h"
#include "SpotTableModel.h"
#include "SpotTableWindow.h"
#include "TcpNode.h"
#include "Terminal.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <algorithm>

namespace {

using NodeSim::TcpNode;
using NodeSim::TcpNodeOptions;

constexpr int Patience = 15000; // ms for anything to arrive

QString nodePath(const TcpNode& node)
{
    return QStringLiteral("telnet://127.0.0.1:%1").arg(node.port());
}

// What a caller typed to a node, the program's three-byte telnet answers
// taken out.
QByteArray typed(const QByteArray& received)
{
    QByteArray text;
    for (qsizetype i = 0; i < received.size(); ++i) {
        const auto command = i + 2 < received.size() ? std::uint8_t(received.at(i + 1)) : 0;
        if (std::uint8_t(received.at(i)) == 0xff && command >= 251 && command <= 254)
            i += 2;
        else
            text.append(received.at(i));
    }
    return text;
}

// A row of the spot table as the operator reads it: frequency, call, grade,
// spotters, sources, and the first line of the Why text with the
// "in the last N minutes" (or "minute") left out (it moves with the clock).
QString rowSeen(const QAbstractItemModel& model, int row)
{
    const auto cell = [&](int column) {
        return model.index(row, column).data(Qt::DisplayRole).toString();
    };
    QString why = model.index(row, SpotTableModel::Call).data(Qt::ToolTipRole).toString();
    why = why.section(QLatin1Char('\n'), 0, 0);
    why.remove(QRegularExpression(QStringLiteral(" in the last (\\d+ )?minutes?")));
    return QStringList{cell(SpotTableModel::Frequency), cell(SpotTableModel::Call),
                       cell(SpotTableModel::Grade), cell(SpotTableModel::Spotters),
                       cell(SpotTableModel::Sources), why}
        .join(QStringLiteral(" | "));
}

class SourcesInTheWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(pty.isValid());
        ASSERT_TRUE(human.listen());
        ASSERT_TRUE(skimmer.listen());
    }
    void TearDown() override
    {
        if (window)
            window->ApdComPort1->SetOpen(false);
        MainWindowTest::TearDown();
    }

    // The two nodes as COM5 and COM6, each with the station's call; `sources`
    // the section that makes them background sources.
    QByteArray nodeSettings(const QByteArray& sources = "[Sources]\nCOM5=Node\nCOM6=Skimmer\n")
    {
        return "COM5=" + nodePath(human).toLatin1() + "\nCOM6=" + nodePath(skimmer).toLatin1() +
               "\n[Node COM5]\nCallsign=Q1OPR\n[Node COM6]\nCallsign=Q1OPR\n" + sources;
    }
    // The window with the Monitor port COM1 on the pseudo-terminal, monitoring.
    TTarvik16main& startMonitoring(const QByteArray& sources = "[Sources]\nCOM5=Node\nCOM6=Skimmer\n")
    {
        writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n" +
                      nodeSettings(sources));
        TTarvik16main& w = start();
        w.Monitor1->trigger();
        EXPECT_TRUE(w.ApdComPort1->Open());
        return w;
    }
    void waitForLogins()
    {
        QTRY_VERIFY_WITH_TIMEOUT(human.callerLoggedIn() && skimmer.callerLoggedIn(), Patience);
    }

    const QAbstractItemModel& table() const { return window->SpotTable->model(); }
    // The table's rows as the operator reads them, in order of call.
    QStringList tableSeen() const
    {
        QStringList rows;
        for (int r = 0; r < table().rowCount(); ++r)
            rows << rowSeen(table(), r);
        std::sort(rows.begin(), rows.end(), [](const QString& a, const QString& b) {
            return a.section(QStringLiteral(" | "), 1) < b.section(QStringLiteral(" | "), 1);
        });
        return rows;
    }
    // Waits until the table reads as expected, then compares (so a failure
    // shows the difference).
    void expectTable(const QStringList& expected)
    {
        (void)QTest::qWaitFor([&] { return tableSeen() == expected; }, Patience);
        EXPECT_EQ(tableSeen(), expected);
    }
    QStringList paneRows() const
    {
        QStringList rows;
        const CellBuffer& buffer = window->ApdTerminal1->Buffer();
        for (int r = 0; r < buffer.rowsWritten(); ++r)
            if (const QString row = TerminalGlyphs::rowText(buffer, r).trimmed(); !row.isEmpty())
                rows << row;
        return rows;
    }
    static QByteArray linesOf(const QStringList& lines)
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        return bytes;
    }

    FastNodeTiming fastNodes;
    Pty pty;
    TcpNode human{{}, TcpNodeOptions{}};
    TcpNode skimmer{{}, TcpNodeOptions{}};
};

TEST_F(SourcesInTheWindow, everySourceMeetsInTheTableAndTheWindowsShowOnlyTheMonitorPort)
{
    startMonitoring();
    waitForLogins();

    const QStringList monitorLines{
        "DX de Q2MON:     14025.0  Q9XYZ        up 1                   1200Z",
        "Q2MON de Q2OTH: tnx for the spot",
        "DX de Q2MON:      7010.0  Q9LOW        cq cq                  1201Z"};
    const QStringList humanLines{
        "DX de Q2HUM:     14025.2  Q9XYZ        599                    1200Z",
        "DX de Q2HUM:     21025.0  Q9ONE        599 tnx qso            1202Z",
        "To ALL de Q2HUM: contest this weekend"};
    const QStringList skimmerLines{
        "DX de Q3SK1-#:   14025.1  Q9XYZ        CW 18 dB 24 WPM CQ     1200Z",
        "DX de Q3SK1-#:   14030.0  Q9ABC        CW 20 dB 26 WPM CQ     1200Z",
        "DX de Q3SK2-#:   14030.0  Q9ABC        CW 14 dB 26 WPM CQ     1200Z",
        "DX de Q3SK3-#:   14030.1  Q9ABC        CW 11 dB 26 WPM CQ     1200Z",
        "DX de Q3SK4-#:   14030.1  Q9ABD        CW  4 dB 26 WPM CQ     1201Z"};
    // One source after the other, so the spotters stand in a known order:
    // the Monitor port's two spots, the human node's one more row, the
    // skimmers' two.
    pty.send(linesOf(monitorLines));
    QTRY_VERIFY_WITH_TIMEOUT(table().rowCount() == 2, Patience);
    human.send(linesOf(humanLines));
    QTRY_VERIFY_WITH_TIMEOUT(table().rowCount() == 3, Patience);
    skimmer.send(linesOf(skimmerLines));

    expectTable({
        "14030.0 | Q9ABC | V | 3 | 6 | Valid: heard by 3 skimmers (Q3SK1, Q3SK2, Q3SK3)",
        "14030.1 | Q9ABD | B | 1 | 6 | Busted: probably Q9ABC (3 skimmers at 14030.0)",
        "7010.0 | Q9LOW | ? | 1 | 1 | Not yet graded: spotted by Q2MON only, no skimmer has "
        "heard it",
        "21025.0 | Q9ONE | ? | 1 | 5 | Not yet graded: spotted by Q2HUM only, no skimmer has "
        "heard it",
        "14025.1 | Q9XYZ | V | 3 | 1, 5, 6 | Valid: spotted by Q2MON, Q2HUM and heard by 1 "
        "skimmer (Q3SK1)",
    });

    // The DX window and the announcements hold the Monitor port's node
    // alone; the terminal pane shows exactly what came on the port.
    EXPECT_EQ(windowLines(*window->kxDXWindow),
              (QStringList{"DX Window", monitorLines[0], monitorLines[2]}));
    EXPECT_FALSE(windowLines(*window->kxMemoAnnouncements).join('\n').contains("Q2HUM"));
    QTRY_COMPARE_WITH_TIMEOUT(paneRows(), monitorLines, Patience);

    // Each background source logged in with the station's call as it is,
    // the Monitor port being no network node; nothing else was typed.
    EXPECT_EQ(typed(human.received()), "Q1OPR\r\n");
    EXPECT_EQ(typed(skimmer.received()), "Q1OPR\r\n");
    EXPECT_TRUE(boxes.boxes.empty());
}

// A human node after the Monitor port's node takes the next SSID when both
// would log in with the same call (the cluster network drops a call
// connected twice); a skimmer feed keeps the call; a TNC's call is not the
// program's to know.
TEST_F(SourcesInTheWindow, aSecondHumanNodeLogsInWithTheNextSsidOnlyAfterAMonitorNode)
{
    struct Case
    {
        const char* name;
        bool monitorOnNode;
        QByteArray humanTyped;
    };
    for (const Case& c : {Case{"monitorOnTnc", false, "Q1OPR\r\n"},
                          Case{"monitorOnNodeWithTheSameCall", true, "Q1OPR-1\r\n"}}) {
        SCOPED_TRACE(c.name);
        TcpNode monitorNode{{}, TcpNodeOptions{}};
        ASSERT_TRUE(monitorNode.listen());
        TcpNode humanNode{{}, TcpNodeOptions{}};
        TcpNode skimmerNode{{}, TcpNodeOptions{}};
        ASSERT_TRUE(humanNode.listen());
        ASSERT_TRUE(skimmerNode.listen());
        const QByteArray monitorPort =
            c.monitorOnNode ? "[Communications]\nPort=2\n[Ports]\nCOM2=" +
                                  nodePath(monitorNode).toLatin1() + "\n"
                            : "[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n";
        writeSettings(monitorPort + "COM5=" + nodePath(humanNode).toLatin1() +
                      "\nCOM6=" + nodePath(skimmerNode).toLatin1() +
                      "\n[Node COM2]\nCallsign=Q1OPR\n[Node COM5]\nCallsign=Q1OPR\n"
                      "[Node COM6]\nCallsign=Q1OPR\n[Sources]\nCOM5=Node\nCOM6=Skimmer\n");
        TTarvik16main& w = start();
        w.Monitor1->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(humanNode.callerLoggedIn() && skimmerNode.callerLoggedIn(),
                                 Patience);
        if (c.monitorOnNode) {
            QTRY_VERIFY_WITH_TIMEOUT(monitorNode.callerLoggedIn(), Patience);
            EXPECT_EQ(typed(monitorNode.received()), "Q1OPR\r\n");
        }
        EXPECT_EQ(typed(humanNode.received()), c.humanTyped);
        EXPECT_EQ(typed(skimmerNode.received()), "Q1OPR\r\n");
        w.ApdComPort1->SetOpen(false);
        window.reset();
    }
}

TEST_F(SourcesInTheWindow, aDroppedSourceComesBackWhileTheOtherGoesOn)
{
    startMonitoring();
    waitForLogins();
    window->SourcesView->SourcesItem->trigger();
    ASSERT_NE(window->SourcesView->window(), nullptr);
    const QAbstractItemModel& sources = *window->SourcesView->window()->Table->model();
    ASSERT_EQ(sources.rowCount(), 2);
    const auto stateOf = [&](const char* com) {
        for (int r = 0; r < sources.rowCount(); ++r)
            if (sources.index(r, SourceTableModel::SourceColumn).data().toString() ==
                QLatin1String(com))
                return sources.index(r, SourceTableModel::StateColumn).data().toString();
        return QString();
    };
    QStringList humanStates{stateOf("COM5")};
    QStringList skimmerStates{stateOf("COM6")};
    QObject watch;
    const auto follow = [&](const char* com, QStringList& states) {
        if (const QString s = stateOf(com); states.isEmpty() || states.last() != s)
            states << s;
    };
    QObject::connect(&sources, &QAbstractItemModel::dataChanged, &watch, [&] {
        follow("COM5", humanStates);
        follow("COM6", skimmerStates);
    });
    ASSERT_EQ(humanStates, QStringList{"On"});
    ASSERT_EQ(skimmerStates, QStringList{"On"});

    // The human node goes away and takes no caller until it listens again.
    human.stopListening();
    human.dropCaller();
    QTRY_VERIFY_WITH_TIMEOUT(stateOf("COM5").startsWith("Lost"), Patience);
    skimmer.send("DX de Q3SK1-#:   14025.1  Q9AAA        CW 18 dB 24 WPM CQ     1200Z\r\n"
                 "DX de Q3SK2-#:    7025.0  Q9BBB        CW 12 dB 22 WPM CQ     1201Z\r\n");
    expectTable({"14025.1 | Q9AAA | ? | 1 | 6 | Not yet graded: heard by 1 skimmer (Q3SK1) so "
                 "far, 3 are needed",
                 "7025.0 | Q9BBB | ? | 1 | 6 | Not yet graded: heard by 1 skimmer (Q3SK2) so "
                 "far, 3 are needed"});
    EXPECT_TRUE(stateOf("COM5").startsWith("Lost")) << "the rows came while COM5 was lost";

    ASSERT_TRUE(human.listen());
    QTRY_COMPARE_WITH_TIMEOUT(stateOf("COM5"), QStringLiteral("Back"), Patience);
    QTRY_VERIFY_WITH_TIMEOUT(human.callerLoggedIn(), Patience);
    EXPECT_EQ(human.logins(), (QList<QByteArray>{"Q1OPR", "Q1OPR"}));
    human.send("DX de Q2HUM:     14025.1  Q9AAA        599                    1202Z\r\n");
    expectTable({"14025.1 | Q9AAA | V | 2 | 5, 6 | Valid: spotted by Q2HUM and heard by 1 "
                 "skimmer (Q3SK1)",
                 "7025.0 | Q9BBB | ? | 1 | 6 | Not yet graded: heard by 1 skimmer (Q3SK2) so "
                 "far, 3 are needed"});

    ASSERT_GE(humanStates.size(), 3) << humanStates.join(", ").toStdString();
    EXPECT_TRUE(humanStates[1].startsWith("Lost")) << humanStates.join(", ").toStdString();
    EXPECT_EQ(humanStates.last(), "Back");
    EXPECT_EQ(skimmerStates, QStringList{"On"}) << "the skimmer feed never noticed";
    EXPECT_EQ(skimmer.connections(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SourcesInTheWindow, withoutSourcesTheTableHasTheMonitorPortAndNoSectionIsWritten)
{
    startMonitoring(/*sources=*/{});
    EXPECT_TRUE(window->BackgroundSources->sources().empty());
    EXPECT_EQ(window->BackgroundSources->model()->rowCount(), 0);
    pty.send("DX de Q2MON:     14025.0  Q9XYZ        up 1                   1200Z\r\n");
    expectTable({"14025.0 | Q9XYZ | ? | 1 | 1 | Not yet graded: spotted by Q2MON only, no "
                 "skimmer has heard it"});
    EXPECT_EQ(human.connections(), 0);
    EXPECT_EQ(skimmer.connections(), 0);

    window->close();
    const QByteArray saved = settingsOnDisk();
    EXPECT_TRUE(saved.contains("COM5=" + nodePath(human).toLatin1())) << saved.toStdString();
    EXPECT_FALSE(saved.contains("[Sources]")) << saved.toStdString();
}

// The program ends with its main window (File, Exit or a signal), whatever
// windows of the spots the operator left open.
TEST_F(SourcesInTheWindow, closingTheMainWindowEndsTheProgramWithItsSpotWindowsOpen)
{
    TTarvik16main& w = startMonitoring();
    w.show();
    w.SpotTable->SpotTable1->trigger();
    w.SourcesView->SourcesItem->trigger();
    ASSERT_TRUE(w.SpotTable->window()->isVisible());
    ASSERT_TRUE(w.SourcesView->window()->isVisible());
    w.close();
    ASSERT_FALSE(w.isVisible());
    // The windows that would keep it running once the main window is closed
    // (the program quits when the last of them closes).
    QStringList keepingItRunning;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->testAttribute(Qt::WA_QuitOnClose))
            keepingItRunning << top->windowTitle();
    EXPECT_EQ(keepingItRunning, QStringList());
}

} // namespace
