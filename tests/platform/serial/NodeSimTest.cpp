// SPDX-License-Identifier: GPL-3.0-or-later
// nodesim, the stand-in cluster node: its session format, pacing, echo and
// log, the bundled sample session, and the program itself on a port.
#include "ComPort.h"
#include "TryMacros.h"
#include "ComPortNames.h"
#include "NodeSession.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace NodeSim;

namespace {

TEST(NodeSession, parsesCommentsPausesAndEscapes)
{
    const auto steps = parseSession("# a comment\n"
                                    "DX de Q1ABC: up 2\\r\\n\n"
                                    "\n"
                                    "@pause 250\n"
                                    "@pause 50\n"
                                    "To ALL de Q2XYZ: hi\\r\r\n"
                                    "tab\\tbell\\a\\e\\x7F\\xZZ back\\\\slash\\q\n"
                                    "#not sent\n");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].bytes, QByteArray("DX de Q1ABC: up 2\r\n"));
    EXPECT_EQ(steps[0].pauseMs, 0);
    EXPECT_EQ(steps[1].bytes, QByteArray("To ALL de Q2XYZ: hi\r"));
    EXPECT_EQ(steps[1].pauseMs, 300);
    EXPECT_EQ(steps[2].bytes, QByteArray("tab\tbell\a\x1b\x7f\\xZZ back\\slashq"));
}

TEST(SessionPacer, sendsTenthOfTheBaudRateBytesPerSecondAndWaitsThePauses)
{
    // 1000 baud: 100 bytes a second, one every 10 ms.
    SessionPacer pacer({{"abc", 0}, {"de", 50}}, 1000, false);
    EXPECT_EQ(pacer.take(0, 100), QByteArray("a"));
    EXPECT_DOUBLE_EQ(pacer.msUntilNext(0), 10.0);
    EXPECT_EQ(pacer.take(19.9, 100), QByteArray("b"));
    EXPECT_EQ(pacer.take(20, 100), QByteArray("c"));
    EXPECT_EQ(pacer.take(79, 100), QByteArray()); // the pause before "de"
    EXPECT_EQ(pacer.take(80, 100), QByteArray("d"));
    EXPECT_FALSE(pacer.finished());
    // A reader that stalled does not get the missed bytes in one burst.
    EXPECT_EQ(pacer.take(5000, 100), QByteArray("e"));
    EXPECT_TRUE(pacer.finished());
    EXPECT_EQ(pacer.msUntilNext(5000), -1);
}

TEST(SessionPacer, fastPlaySkipsPausesAndLoopStartsOver)
{
    SessionPacer once({{"abc", 0}, {"de", 5000}}, 0, false);
    EXPECT_EQ(once.take(0, 4), QByteArray("abcd"));
    EXPECT_EQ(once.take(0, 100), QByteArray("e"));
    EXPECT_TRUE(once.finished());

    SessionPacer looping({{"abc", 0}, {"de", 0}}, 0, true);
    EXPECT_EQ(looping.take(0, 12), QByteArray("abcdeabcdeab"));
    EXPECT_FALSE(looping.finished());
}

TEST(SessionPacer, pauseByteHoldsTheSessionUntilResume)
{
    SessionPacer pacer({{"abcdef", 0}}, 1000, false);
    EXPECT_EQ(pacer.take(0, 100), QByteArray("a"));
    pacer.hold(true, 5);
    EXPECT_EQ(pacer.take(1000, 100), QByteArray());
    EXPECT_EQ(pacer.msUntilNext(1000), -1);
    pacer.hold(false, 2000);
    EXPECT_EQ(pacer.take(2000, 100), QByteArray("b"));
    EXPECT_EQ(pacer.take(2009, 100), QByteArray());
}

TEST(NodeSession, echoesPrintableAndCrAndLogsEscaped)
{
    struct Case
    {
        QByteArray typed, echo, log;
    };
    const Case cases[] = {
        {"sh/dx", "sh/dx", "sh/dx"},
        {"\r", "\r\n", "\\r"},
        {"\x13\x11\x1b", "", "\\x13\\x11\\x1B"},
        {"a\\b\n\t", "a\\b", "a\\\\b\\n\\t"},
        {"\xe9", "", "\\xE9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nodeEcho(c.typed), c.echo) << c.typed.toHex().toStdString();
        EXPECT_EQ(escapeForLog(c.typed), c.log) << c.typed.toHex().toStdString();
    }
}

TEST(NodeSession, sampleSessionHasEveryKindOfLineAndFictionalCallsOnly)
{
    QFile file(QStringLiteral(T16_NODESIM_SAMPLE_SESSION));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = sessionBytes(parseSession(file.readAll()));
    for (const char* marker :
         {"DX de Q1ABC:     14025.0  Q2XYZ        up 2                1234Z\r\n", "To ALL de ",
          "To LOCAL de ", " says: ", " shouts: ", "WWV de ", "Cluster: 42 nodes, 310 users",
          "sh/dx"})
        EXPECT_TRUE(bytes.contains(marker)) << marker;
    // Lines ended by CR LF and by a bare CR.
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_TRUE(QRegularExpression("\r[^\n]").match(QString::fromLatin1(bytes)).hasMatch());
    // Every station named after "de" has a Q prefix, which is never issued.
    const QRegularExpression call(R"(\bde ([A-Z0-9]+))");
    auto it = call.globalMatch(QString::fromLatin1(bytes));
    int calls = 0;
    while (it.hasNext()) {
        const QString c = it.next().captured(1);
        EXPECT_TRUE(c.startsWith('Q')) << c.toStdString();
        ++calls;
    }
    EXPECT_GT(calls, 10);
}

// The program on a port: it prints its device, plays the session, echoes and
// logs what it gets, and can hang up at the end.
class NodeSimProgram : public ::testing::Test
{
protected:
    void start(const QByteArray& session, QStringList options)
    {
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath("session.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(session);
        f.close();
        options << "--session" << f.fileName() << "--echo-log" << dir.filePath("echo.log");
        node.start(QStringLiteral(T16_NODESIM), options);
        ASSERT_TRUE(node.waitForStarted());
        QTRY_VERIFY(node.canReadLine());
        const QString path = QString::fromLocal8Bit(node.readLine().trimmed());
        ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();
        names.setMappings({{1, path}});
        port.SetPortNames(&names);
        port.SetComNumber(1);
        port.AddDataTrigger("\r", true);
        port.SetOnTriggerAvail([this](TApdComPort& cp, std::uint16_t count) {
            for (int i = 0; i < count; ++i)
                received.append(cp.GetChar());
        });
        port.SetOnTriggerData([this](TApdComPort&, std::uint16_t) { ++lineEvents; });
        port.SetOpen(true);
    }
    void TearDown() override
    {
        port.SetOpen(false);
        if (node.state() != QProcess::NotRunning) {
            node.terminate();
            node.waitForFinished();
        }
    }
    // The bytes the node got, escaped. The log has a line for each read, and
    // how the typed bytes fall into reads is the machine's affair: the lines
    // are joined.
    QByteArray log() const
    {
        QFile f(dir.filePath("echo.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().replace('\n', QByteArray()) : QByteArray();
    }

    QTemporaryDir dir;
    QProcess node;
    ComPortNames names;
    TApdComPort port;
    QByteArray received;
    int lineEvents = 0;
};

TEST_F(NodeSimProgram, playsTheSessionEchoesTypedBytesAndLogsThem)
{
    start("Q9DXC-1 login\\r\\n\nDX de Q1ABC:     14025.0  Q2XYZ        up 2                "
          "1234Z\\r\\n\n",
          {"--fast"});
    QTRY_COMPARE(received,
                 QByteArray("Q9DXC-1 login\r\nDX de Q1ABC:     14025.0  Q2XYZ        up 2 "
                            "               1234Z\r\n"));
    EXPECT_EQ(lineEvents, 2);
    received.clear();
    for (const char c : QByteArray("sh/dx\r"))
        port.PutChar(c);
    // The echo first, then the node's answer: the spot it sent, and its prompt.
    QTRY_VERIFY(received.contains("cluster >\r\n"));
    EXPECT_TRUE(received.startsWith("sh/dx\r\n")) << received.toStdString();
    EXPECT_TRUE(received.contains("\n 14025.0  Q2XYZ       ")) << received.toStdString();
    EXPECT_TRUE(received.contains("<Q1ABC>\r\n")) << received.toStdString();
    QTRY_VERIFY(log().contains("sh/dx\\r"));
}

TEST_F(NodeSimProgram, hangsUpAtTheEndAfterTheReaderHasEverything)
{
    int lost = 0;
    port.SetOnDeviceLost([&](TApdComPort&, const QString&) { ++lost; });
    start("one\\r\ntwo\\r\n", {"--fast", "--hangup-at-end"});
    QTRY_COMPARE(lost, 1);
    EXPECT_EQ(received, QByteArray("one\rtwo\r"));
    EXPECT_FALSE(port.Open());
    QTRY_COMPARE(node.state(), QProcess::NotRunning);
}

} // namespace
