// SPDX-License-Identifier: GPL-3.0-or-later
// nodesim as a node a new user talks to: its answers to sh/dx, sh/ann,
// sh/wwv, help and bye, and the fresh spots of every pass after the first.
#include "NodeSession.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace NodeSim;

namespace {

const QDateTime noon(QDate(2025, 12, 22), QTime(14, 20), Qt::UTC);

std::vector<SessionStep> sampleSession()
{
    QFile file(QStringLiteral(T16_NODESIM_SAMPLE_SESSION));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return parseSession(file.readAll());
}

// A node that has sent the whole sample session.
NodeCommands nodeAfterSample()
{
    NodeCommands node;
    node.sent(sessionBytes(sampleSession()), noon);
    return node;
}

QByteArrayList lines(const QByteArray& answer)
{
    QByteArrayList out = answer.split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

const QByteArray prompt = "Q1OPR de Q9DXC-1 22-Dec-2025 1420Z cluster >\r";

struct CommandCase
{
    const char* name;
    QByteArray typed;
    QByteArrayList first; // how the answer's first lines begin
    int lineCount;        // prompt included
};

class NodeCommandAnswer : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(NodeCommandAnswer, answersInTheNodesFormatAndEndsWithThePrompt)
{
    const CommandCase& c = GetParam();
    NodeCommands node = nodeAfterSample();
    const QByteArrayList answer = lines(node.typed(c.typed, noon));
    ASSERT_EQ(answer.size(), c.lineCount) << node.typed(c.typed, noon).toStdString();
    for (qsizetype i = 0; i < c.first.size(); ++i)
        EXPECT_TRUE(answer.at(i).startsWith(c.first.at(i)))
            << "line " << i << ": " << answer.at(i).toStdString();
    EXPECT_EQ(answer.last(), prompt);
    // No answer line looks like a line the program sorts into its windows:
    // a listing must not bring old spots back as new ones.
    for (const QByteArray& line : answer)
        for (const char* marker : {"DX de", "ALL de", "LOCAL de", "WWV de", "says:", "shouts:"})
            EXPECT_FALSE(line.contains(marker)) << line.toStdString();
    EXPECT_FALSE(node.disconnected());
}

const CommandCase commandCases[] = {
    {"showDxNewestFirst",
     "sh/dx 2\r",
     {" 18075.0  Q9FFF       22-Dec-2025 1420Z  CW 20wpm                       <Q3KLM>\r",
      " 14025.0  Q2XYZ       22-Dec-2025 1420Z  up 2                           <Q1ABC>\r"},
     3},
    {"showDxLongFormAndCase", "SHOW/DX 1\r", {" 18075.0  Q9FFF       "}, 2},
    // All eight spots heard, under the ten asked for by default.
    {"showDxListsWhatItHeard", "sh/dx\r", {}, 9},
    {"showAnnouncements",
     "sh/ann 2\r",
     {"Q8EEE     ALL   22-Dec-2025 1420Z  The DX window is open on 10m to the south\r",
      "Q9DXC     LOCAL 22-Dec-2025 1420Z  Node restarts at 1600Z for an update\r"},
     3},
    {"showWwv",
     "sh/wwv\r",
     {"Date        Hour   SFI   A   K Forecast                               Logger\r",
      "22-Dec-2025   15   150  10   3 Minor w/G1 -> No Storms                <Q0WWV>\r",
      "22-Dec-2025   12   152   8   2 No Storms -> No Storms                 <Q0WWV>\r"},
     4},
    {"help",
     "help\r",
     {"Commands of this node:\r", "  sh/dx [n]   the last n DX spots, newest first (10)\r"},
     7},
    {"backspaceEdits", "sh/dz\bx 1\r", {" 18075.0  Q9FFF       "}, 2},
    {"unknownCommand",
     "set/beep\r",
     {"Sorry, 'set/beep' is not a command I know. Type help for a list.\r"},
     2},
    {"emptyLineGivesThePrompt", "\r", {}, 1},
};

INSTANTIATE_TEST_SUITE_P(Table, NodeCommandAnswer, ::testing::ValuesIn(commandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NodeCommands, answersOnlyWhenTheLineIsComplete)
{
    NodeCommands node = nodeAfterSample();
    EXPECT_EQ(node.typed("sh/d", noon), "");
    EXPECT_TRUE(node.typed("x 1\r", noon).startsWith(" 18075.0  Q9FFF"));
}

// A listing names the spotter as the sample's own listing does, without the
// "-@" of a spot from the web, and keeps within the pane's 80 columns.
TEST(NodeCommands, listingFitsEightyColumns)
{
    NodeCommands node;
    node.sent("DX de Q5RST-@:   21074.0  Q6UVW        FT8 -12dB           1237Z\r\n", noon);
    const QByteArrayList answer = lines(node.typed("sh/dx 1\r", noon));
    ASSERT_EQ(answer.size(), 2);
    EXPECT_TRUE(answer.at(0).endsWith(" <Q5RST>\r")) << answer.at(0).toStdString();
    EXPECT_LE(answer.at(0).size() - 1, 80) << answer.at(0).toStdString();
}

TEST(NodeCommands, byeDisconnectsAndTheNextLineConnectsAgain)
{
    NodeCommands node = nodeAfterSample();
    const QByteArray bye = node.typed("bye\r", noon);
    EXPECT_EQ(bye, "73 de Q9DXC-1, thank you for using the cluster\r\n"
                   "*** DISCONNECTED from Q9DXC-1\r\n");
    EXPECT_TRUE(node.disconnected());
    const QByteArray again = node.typed("sh/dx\r", noon);
    EXPECT_TRUE(again.startsWith("*** CONNECTED to Q9DXC-1\r\n")) << again.toStdString();
    EXPECT_TRUE(again.endsWith(prompt + "\n"));
    EXPECT_FALSE(node.disconnected());
}

TEST(NodeCommands, nothingHeardYetIsSaid)
{
    NodeCommands node;
    EXPECT_TRUE(node.typed("sh/dx\r", noon).startsWith("No spots found\r\n"));
    EXPECT_TRUE(node.typed("sh/ann\r", noon).startsWith("No announcements found\r\n"));
}

// A later pass: the same steps, the spots fresh ones in the same band.
TEST(FreshSpots, laterPassesBringNewCallsAndFrequenciesAndKeepTheRest)
{
    const std::vector<SessionStep> first = sampleSession();
    const QRegularExpression spot(
        R"(^DX de (\S+):\s+(\d+\.\d)  (\S+)\s+(.*\S)?\s*(\d{4})Z.*\r\n$)");
    QSet<QByteArray> seen;
    qsizetype spotsPerPass = 0;
    for (const SessionStep& s : first)
        if (s.bytes.startsWith("DX de ")) {
            seen.insert(s.bytes.trimmed());
            ++spotsPerPass;
        }
    const qsizetype firstPassDistinct = seen.size();
    for (int pass = 1; pass <= 40; ++pass) {
        const std::vector<SessionStep> later = freshSpots(first, pass, QTime(16, 5));
        ASSERT_EQ(later.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(later[i].pauseMs, first[i].pauseMs);
            if (!first[i].bytes.startsWith("DX de ")) {
                EXPECT_EQ(later[i].bytes, first[i].bytes);
                continue;
            }
            const auto was = spot.match(QString::fromLatin1(first[i].bytes.trimmed() + "\r\n"));
            const auto now = spot.match(QString::fromLatin1(later[i].bytes));
            ASSERT_TRUE(was.hasMatch()) << first[i].bytes.toStdString();
            ASSERT_TRUE(now.hasMatch()) << later[i].bytes.toStdString();
            EXPECT_EQ(now.captured(1), was.captured(1)); // the same spotter
            EXPECT_NE(now.captured(3), was.captured(3));
            EXPECT_TRUE(now.captured(3).startsWith('Q'));
            const double step = now.captured(2).toDouble() - was.captured(2).toDouble();
            EXPECT_GT(step, 0.0);
            EXPECT_LT(step, 25.0);
            EXPECT_EQ(now.captured(5), "1605");
            seen.insert(later[i].bytes.trimmed());
        }
    }
    // Every spot of every later pass is one the list window has not seen,
    // the first pass's repeat included.
    EXPECT_EQ(seen.size(), firstPassDistinct + spotsPerPass * 40);
}

TEST(FreshSpots, loopingPacerPlaysTheNextPassAfterTheFirst)
{
    SessionPacer pacer({{"one\r", 0}}, 0, true);
    pacer.setNextPass([](int pass) {
        return std::vector<SessionStep>{{"pass " + QByteArray::number(pass) + "\r", 0}};
    });
    EXPECT_EQ(pacer.take(0, 18), "one\rpass 1\rpass 2\r");
}

// Answers go out between two lines of the session, never inside one.
TEST(NodeCommands, answersWaitForTheEndOfTheSessionsLine)
{
    struct Case
    {
        char last, next;
        bool between;
    };
    const Case cases[] = {
        {0, 'D', true},    {'\n', 'D', true},  {'\r', 'D', true}, {'\r', '\n', false},
        {'x', 'y', false}, {'x', '\r', false}, {'x', 0, true},    {'\r', 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(betweenLines(c.last, c.next), c.between) << int(c.last) << " " << int(c.next);

    SessionPacer pacer({{"ab\r\n", 0}, {"cd\r", 0}}, 0, true);
    EXPECT_EQ(pacer.peek(), 'a');
    EXPECT_EQ(pacer.take(0, 3), "ab\r");
    EXPECT_EQ(pacer.peek(), '\n');
    EXPECT_EQ(pacer.take(0, 4), "\ncd\r");
    EXPECT_EQ(pacer.peek(), 'a'); // the loop starts over
}

} // namespace
