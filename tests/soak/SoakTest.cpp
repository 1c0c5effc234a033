// SPDX-License-Identifier: GPL-3.0-or-later
// A long session of mixed traffic streamed through a pseudo-terminal into the
// real main window, with the port opened by Monitor and the terminal pane
// taking the bytes: spots, announcements, talk, ordinary output, the three
// kinds of line end, bursts of repeated lines, long lines without a carriage
// return and random binary (NUL, 0xFF, XON and XOFF included), in pieces of
// any size. While it streams, a timer checks what the window shows; at the
// end both windows hold exactly the lines the rules select and the pane holds
// what it was sent.
//
// With software flow control on, the tty consumes the XON and XOFF bytes of
// the input before the program sees them; the expected results leave them out.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "CellBuffer.h"
#include "ComPort.h"
#include "ComPortNames.h"
#include "WindowsModel.h"
#include "Kxmemo16.h"
#include "Pty.h"
#include "SpotList.h"
#include "Terminal.h"

#include <QCoreApplication>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <ostream>
#include <random>
#include <string>

namespace {

constexpr qsizetype WindowRows = 255;
constexpr char XOn = 17;
constexpr char XOff = 19;

QByteArray withoutFlowBytes(QByteArray bytes)
{
    bytes.removeIf([](char c) { return c == XOn || c == XOff; });
    return bytes;
}

// Mixed traffic from a fixed seed.
class Traffic
{
public:
    explicit Traffic(std::uint32_t seed) : m_random(seed) {}

    QByteArray next(qsizetype atLeast)
    {
        QByteArray out;
        while (out.size() < atLeast)
            out += piece();
        return out;
    }

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    QByteArray call()
    {
        // Enough calls that both windows fill and lines come back after
        // they left the top.
        return "Q" + QByteArray::number(below(10)) + QByteArray(1, char('A' + below(26))) +
               QByteArray(1, char('A' + below(26))) + QByteArray::number(below(20));
    }

    QByteArray lineEnd()
    {
        switch (below(3)) {
        case 0:
            return "\r";
        case 1:
            return "\r\n";
        default:
            return "\n\r";
        }
    }

    QByteArray text()
    {
        switch (below(12)) {
        case 0:
        case 1:
        case 2:
            return "DX de " + call() + ": " + QByteArray::number(1800 + below(28000)) + ".0 " +
                   call() + " up " + QByteArray::number(below(9)) + " " +
                   QByteArray::number(1000 + below(1400)) + "Z";
        case 3:
            // The same spot in small letters is a duplicate of one in capitals.
            return "DX de " + call().toLower() + ": 14025.0 " + call() + " cq";
        case 4:
            return "To ALL de " + call() + ": net tonight on 3." + QByteArray::number(below(999));
        case 5:
            return "To LOCAL de " + call() + ": meeting at " + QByteArray::number(below(24));
        case 6:
            return call() + "/P says: " + QByteArray(below(40), 'x');
        case 7:
            return call() + " shouts: QRV " + QByteArray::number(below(80)) + "m";
        case 8:
            return "WWV de " + call() + " " + QByteArray::number(below(24)) +
                   "Z: SFI=" + QByteArray::number(60 + below(200)) +
                   ", A=" + QByteArray::number(below(50)) + ", K=" + QByteArray::number(below(9));
        case 9:
            return "Q9XQZ de " + call() + ": are you there?";
        case 10:
            return "dx de " + call() + " not a spot, small letters";
        default:
            return "Cluster: " + QByteArray::number(below(99)) + " nodes, " +
                   QByteArray::number(below(999)) + " users\a";
        }
    }

    QByteArray piece()
    {
        switch (below(20)) {
        case 0: {
            // A burst: one line many times over.
            const QByteArray line = text() + lineEnd();
            return line.repeated(2 + below(60));
        }
        case 1: {
            // A long line without a carriage return, a marker far inside it.
            QByteArray line(300 + below(3000), 'L');
            line.insert(below(int(line.size())), "DX de " + call() + " beyond");
            return line + lineEnd();
        }
        case 2: {
            QByteArray bytes(1 + below(4096), '\0');
            for (char& c : bytes)
                c = char(below(256));
            return bytes;
        }
        case 3:
            return QByteArray("\0\xff", 2).repeated(below(30)) + QByteArray(1, XOn) +
                   QByteArray(1, XOff) + "DX de \0" + call() + " nul\xff" + lineEnd();
        default:
            return text() + lineEnd();
        }
    }

    std::mt19937 m_random;
};

QList<QByteArray> linesOf(const TkxMemo& memo)
{
    QList<QByteArray> lines;
    for (qsizetype i = 0; i < memo.LineCount(); ++i)
        lines << memo.Line(i).toLatin1();
    return lines;
}

// What a check during the stream found wrong, first problem only.
struct Watch
{
    int ticks = 0;
    QString problem;

    void note(const QString& what)
    {
        if (problem.isEmpty())
            problem = what;
    }
};

void checkWindow(Watch& watch, const char* name, const TkxMemo& memo, const WindowModel& model)
{
    if (memo.LineCount() > WindowRows)
        watch.note(QStringLiteral("%1 holds %2 lines").arg(name).arg(memo.LineCount()));
    QSet<QByteArray> seen;
    for (const QByteArray& line : linesOf(memo)) {
        const QByteArray key = SpotList::foldCase(line);
        if (seen.contains(key))
            watch.note(QStringLiteral("%1 shows twice: %2").arg(name, QString::fromLatin1(line)));
        if (!model.selected().contains(key))
            watch.note(QStringLiteral("%1 shows a line the rules never selected: %2")
                           .arg(name, QString::fromLatin1(line)));
        seen.insert(key);
    }
}

struct SoakCase
{
    const char* name;
    int swFlowOptions;
};

void PrintTo(const SoakCase& c, std::ostream* os)
{
    *os << "SW Flow Options " << c.swFlowOptions;
}

class Soak : public MainWindowTest, public ::testing::WithParamInterface<SoakCase>
{
};

TEST_P(Soak, longMixedSessionKeepsEveryBoundAndEndsWithTheSelectedLines)
{
    const bool flowControl = GetParam().swFlowOptions != 0;
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    writeSettings(
        "[Communications]\nSW Flow Options=" + QByteArray::number(GetParam().swFlowOptions) +
        "\n[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n");
    TTarvik16main& w = start();
    w.Monitor1->trigger();
    ASSERT_TRUE(w.ApdComPort1->Open());
    ASSERT_TRUE(w.ApdTerminal1->Active());
    ASSERT_FALSE(w.ApdTerminal1->Scrollback());
    const QByteArray trigger = w.UserTriggerString.bytes();

    // The session in three parts; the middle one comes while the pane is in
    // scrollback mode and takes nothing. Each part ends with a spot of its
    // own that tells when the program has taken all of it.
    Traffic traffic(16);
    QList<QByteArray> parts;
    for (int part = 0; part < 3; ++part)
        parts << traffic.next(part == 1 ? 256 * 1024 : 1536 * 1024) + "\r\nDX de SOAK-" +
                     QByteArray::number(part) + " end of part\r";
    QByteArray received;
    for (const QByteArray& part : parts)
        received += flowControl ? withoutFlowBytes(part) : part;
    ExpectedWindows expected(trigger, WindowModel::Remember::EverySelected);
    expected.receive(received);
    ASSERT_GT(expected.dx.selected().size(), 2 * WindowRows);
    ASSERT_GT(expected.announcements.selected().size(), 2 * WindowRows);

    Watch watch;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++watch.ticks;
        checkWindow(watch, "DX window", *w.kxDXWindow, expected.dx);
        checkWindow(watch, "announcement window", *w.kxMemoAnnouncements, expected.announcements);
        if (w.LineBuffer.length() > 255)
            watch.note(QStringLiteral("LineBuffer holds %1").arg(w.LineBuffer.length()));
        const CellBuffer& cells = w.ApdTerminal1->Buffer();
        if (cells.cursorRow() < 0 || cells.cursorRow() >= CellBuffer::Rows ||
            cells.cursorColumn() < 0 || cells.cursorColumn() >= CellBuffer::Columns ||
            cells.rowsWritten() < 1 || cells.rowsWritten() > CellBuffer::Rows)
            watch.note(QStringLiteral("terminal cursor at %1,%2 with %3 rows")
                           .arg(cells.cursorRow())
                           .arg(cells.cursorColumn())
                           .arg(cells.rowsWritten()));
    });
    // Interval 0: a tick at every pass of the event loop, so the count says
    // how often the loop ran, not how long anything took.
    timer.start(0);

    // What the pane should hold: the bytes of the parts it took.
    CellBuffer paneModel;
    std::mt19937 pieces(1616);
    for (int part = 0; part < 3; ++part) {
        w.ApdTerminal1->SetScrollback(part == 1);
        const int ticksBefore = watch.ticks;
        const QByteArray& bytes = parts[part];
        for (qsizetype at = 0; at < bytes.size();) {
            // From single bytes to large bursts.
            const int size = 1 << std::uniform_int_distribution<int>(0, 16)(pieces);
            const qsizetype n = std::min<qsizetype>(
                bytes.size() - at, std::uniform_int_distribution<int>(1, size)(pieces));
            pty.send(bytes.sliced(at, n));
            at += n;
            if (pieces() % 4 == 0)
                QCoreApplication::processEvents();
        }
        const QString end = QStringLiteral("DX de SOAK-%1 end of part").arg(part);
        QTRY_VERIFY_WITH_TIMEOUT(w.kxDXWindow->LineCount() > 0 &&
                                     w.kxDXWindow->Line(w.kxDXWindow->LineCount() - 1) == end,
                                 60000);
        // The event loop went on running while the part came in.
        EXPECT_GT(watch.ticks, ticksBefore) << "part " << part;
        if (part != 1) {
            const QByteArray taken = flowControl ? withoutFlowBytes(bytes) : bytes;
            paneModel.write(taken.constData(), std::size_t(taken.size()));
        }
    }
    // And it keeps running afterwards.
    const int ticksAtEnd = watch.ticks;
    QTRY_VERIFY_WITH_TIMEOUT(watch.ticks > ticksAtEnd + 2, 10000);
    timer.stop();

    EXPECT_TRUE(watch.problem.isEmpty()) << watch.problem.toStdString();
    EXPECT_EQ(linesOf(*w.kxDXWindow), expected.dx.lines());
    EXPECT_EQ(linesOf(*w.kxMemoAnnouncements), expected.announcements.lines());
    EXPECT_EQ(w.kxDXWindow->LineCount(), WindowRows);
    EXPECT_EQ(w.kxMemoAnnouncements->LineCount(), WindowRows);
    // The last part ends with a carriage return, which stays gathered.
    EXPECT_EQ(w.LineBuffer.bytes(), "\r");

    const CellBuffer& cells = w.ApdTerminal1->Buffer();
    EXPECT_EQ(cells.cursorRow(), paneModel.cursorRow());
    EXPECT_EQ(cells.cursorColumn(), paneModel.cursorColumn());
    EXPECT_EQ(cells.rowsWritten(), CellBuffer::Rows);
    for (int row = 0; row < CellBuffer::Rows; ++row)
        ASSERT_EQ(cells.rowBytes(row), paneModel.rowBytes(row)) << "row " << row;
    EXPECT_TRUE(boxes.boxes.empty());

    w.ApdComPort1->SetOpen(false);
}

INSTANTIATE_TEST_SUITE_P(FlowControl, Soak,
                         ::testing::Values(SoakCase{"off", 0}, SoakCase{"both", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
