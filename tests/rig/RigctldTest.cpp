// SPDX-License-Identifier: GPL-3.0-or-later
// Tuning through a real rigctld (Hamlib's dummy radio, rigctld -m 1) on a
// loopback port of the test's choosing, and through stand-ins for a
// rigctld that refuses, never answers or goes away.
#include "Rigctld.h"
#include "QtPrinters.h"
#include "RigctldClient.h"
#include "TryMacros.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a RigctldClient over loopback TCP, first against a real rigctld process and then against
// a scripted peer, and checks which signals it emits and what reached the other end. tune() only
// starts the work, so each test attaches an Outcome first, then calls tune() and lets the QTRY
// macros run the event loop until a signal or a command has arrived. The spies record from their
// construction on, so an Outcome made after the event loop has run could miss signals. Success is
// checked twice where a real radio is there: by the tuned signal and by reading the radio back.
struct Outcome
{
    explicit Outcome(RigctldClient& client)
        : tuned(&client, &RigctldClient::tuned), failed(&client, &RigctldClient::failed)
    {
    }
    // Gives the text of the first failure, or an empty string when none came. Comparing it with
    // QString() therefore checks for success and prints the client's own message when that fails.
    QString failure() const
    {
        return failed.isEmpty() ? QString() : failed.first().first().toString();
    }
    QSignalSpy tuned;
    QSignalSpy failed;
};

class RealRigctld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The port is asked for only after the start has succeeded. A fatal failure in SetUp()
        // makes gtest skip the test body, so no test tunes towards a process that is not there.
        ASSERT_TRUE(rigctld.start()) << "rigctld (libhamlib-utils) is needed";
        client.setEndpoint(QStringLiteral("127.0.0.1"), rigctld.port());
    }
    // Declared before the client, so it is destroyed after it: the client goes while its peer
    // still exists.
    Rigctld rigctld;
    RigctldClient client;
};

TEST_F(RealRigctld, tunesFrequencyAndModeAndTheRadioSaysSo)
{
    struct Row
    {
        qint64 hz;
        const char* mode;
        const char* readBack;
    };
    const Row rows[] = {
        {14025000, "CW", "14025000 CW"},
        {7074000, "PKTUSB", "7074000 PKTUSB"},
        {3795000, "LSB", "3795000 LSB"},
        {145500000, "FM", "145500000 FM"},
    };
    for (const Row& r : rows) {
        // A fresh pair of spies for each row. With one pair for all rows, the wait for a sum of 1
        // would be met at once from the second row on, by the signal of the first.
        Outcome outcome(client);
        client.tune(r.hz, r.mode);
        // Waits for either signal, so a refused tune ends the wait at once instead of using up the
        // 10 seconds, and the next check shows the reason.
        QTRY_COMPARE_WITH_TIMEOUT(outcome.tuned.size() + outcome.failed.size(), 1, 10000);
        EXPECT_EQ(outcome.failure(), QString()) << r.hz;
        // The tuned signal is only the client's word. This asks the radio, so a client that
        // reports success without sending the mode fails here.
        EXPECT_EQ(rigctld.readBack(), QString::fromLatin1(r.readBack));
    }
}

TEST_F(RealRigctld, aTuneAskedForWhileOneRunsFollowsIt)
{
    Outcome outcome(client);
    // No event loop runs between the three calls, so the first tune is still under way when the
    // other two are asked for.
    client.tune(14025000, "CW");
    client.tune(21074000, "PKTUSB");
    client.tune(18080000, "USB"); // takes the place of the one waiting
    // Two signals for three calls: 14025000 runs, 21074000 is replaced before it starts, 18080000
    // runs last. The first argument of the signal is the frequency in hertz.
    QTRY_COMPARE_WITH_TIMEOUT(outcome.tuned.size(), 2, 10000);
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_EQ(outcome.tuned.last().first().toLongLong(), 18080000);
    EXPECT_EQ(rigctld.readBack(), QStringLiteral("18080000 USB"));
}

TEST_F(RealRigctld, connectionLostBetweenTunesIsMadeAgain)
{
    Outcome first(client);
    client.tune(14025000, "CW");
    QTRY_COMPARE_WITH_TIMEOUT(first.tuned.size(), 1, 10000);
    // Kept before the stop, because the new process must listen where the client still looks:
    // setEndpoint() is not called again.
    const quint16 port = rigctld.port();
    rigctld.stop();
    ASSERT_TRUE(rigctld.start(port));
    Outcome second(client);
    client.tune(10106000, "CW");
    QTRY_COMPARE_WITH_TIMEOUT(second.tuned.size() + second.failed.size(), 1, 10000);
    // The old connection may be seen dead only by this tune; one more then works.
    if (!second.failed.isEmpty()) {
        Outcome third(client);
        client.tune(10106000, "CW");
        QTRY_COMPARE_WITH_TIMEOUT(third.tuned.size() + third.failed.size(), 1, 10000);
        EXPECT_EQ(third.failure(), QString());
    }
    EXPECT_EQ(rigctld.readBack(), QStringLiteral("10106000 CW"));
}

// Each radio is read back on its own, so a tune that went to the wrong one shows up: the running
// tune has to finish at the first address, and the one asked for after the change has to go to the
// second.
TEST(TwoRigctlds, newAddressIsUsedByTheNextTuneEvenWhileOneRuns)
{
    Rigctld first;
    Rigctld second;
    ASSERT_TRUE(first.start());
    ASSERT_TRUE(second.start());
    RigctldClient client;
    client.setEndpoint(QStringLiteral("127.0.0.1"), first.port());
    Outcome outcome(client);
    client.tune(14025000, "CW");
    client.setEndpoint(QStringLiteral("127.0.0.1"), second.port()); // while it runs
    client.tune(7074000, "PKTUSB");
    QTRY_COMPARE_WITH_TIMEOUT(outcome.tuned.size(), 2, 10000);
    EXPECT_EQ(first.readBack(), QStringLiteral("14025000 CW"));
    EXPECT_EQ(second.readBack(), QStringLiteral("7074000 PKTUSB"));
}

TEST(NoRigctld, refusedConnectionSaysWhereItLooked)
{
    const quint16 port = freePort();
    RigctldClient client;
    client.setEndpoint(QStringLiteral("127.0.0.1"), port);
    Outcome outcome(client);
    client.tune(14025000, "CW");
    // Must come before anything that runs the event loop, since the refusal is handled there and
    // ends the busy state.
    EXPECT_TRUE(client.isBusy()); // tune() returns at once
    QTRY_COMPARE_WITH_TIMEOUT(outcome.failed.size(), 1, 10000);
    EXPECT_TRUE(outcome.tuned.isEmpty());
    EXPECT_TRUE(
        outcome.failure().contains(QStringLiteral("No rigctld answers at 127.0.0.1:%1").arg(port)))
        << outcome.failure().toStdString();
    EXPECT_FALSE(client.isBusy());
}

// A peer on loopback that answers each command line from a script.
class FakeRigctld : public QObject
{
public:
    // answers[i] goes back for the i-th command; past the end: silence, or
    // closing the connection when closeAfter is set.
    FakeRigctld(QList<QByteArray> answers, bool closeAfter = false)
        : m_answers(std::move(answers)), m_closeAfter(closeAfter)
    {
        // Port 0 lets the system choose a free port, which port() then reads from the server.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* s = m_server.nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                // TCP keeps no line limits: one readyRead may bring half a command or several. The
                // input is collected until a line feed is there, so "F 140" followed by "25000\\n"
                // counts as one command.
                m_input += s->readAll();
                while (m_input.contains('\n')) {
                    const qsizetype end = m_input.indexOf('\n');
                    commands << m_input.left(end);
                    m_input.remove(0, end + 1);
                    // The command has just been added, so its index is the size less one: the
                    // first command gets m_answers[0]. The count belongs to the object, so it
                    // would go on over a second connection.
                    const qsizetype i = commands.size() - 1;
                    if (i < m_answers.size())
                        s->write(m_answers[i]);
                    else if (m_closeAfter)
                        s->close();
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // What arrived, in order and without the line feed. It is noted before the answer is chosen,
    // so commands met with silence or a closed connection are in it too.
    QList<QByteArray> commands;

private:
    QTcpServer m_server;
    QList<QByteArray> m_answers;
    QByteArray m_input;
    bool m_closeAfter;
};

TEST(RefusingRigctld, failuresAreReportedAndNothingMoreIsSent)
{
    struct Row
    {
        const char* name;
        QList<QByteArray> answers;
        bool closeAfter;
        QList<QByteArray> commands;
        const char* inMessage;
    };
    // With "modeRefused" the first answer, RPRT 0, lets F pass and the second refuses M. In the
    // other rows the list of commands stops at F, because the mode may not be sent once the
    // frequency has failed. The 5000 bytes exceed the limit of 4096 in the message, and the byte
    // 0x01 has to appear as "?" in the text shown.
    const Row rows[] = {
        {"frequencyRefused", {"RPRT -11\n"}, false, {"F 14025000"}, "(RPRT -11)"},
        {"modeRefused", {"RPRT 0\n", "RPRT -1\n"}, false, {"F 14025000", "M CW 0"}, "\"M CW 0\""},
        {"neverAnswers", {}, false, {"F 14025000"}, "did not answer \"F 14025000\" within 0.3 s"},
        {"closesInstead", {}, true, {"F 14025000"}, "closed the connection"},
        {"floodsWithNoise",
         {QByteArray("Rig command: F\r\n").repeated(100)},
         false,
         {"F 14025000"},
         " answered \"F 14025000\" with 17 lines that are no rigctld answer (the first: \"Rig "
         "command: F\")."},
        {"floodsWithoutALineBreak",
         {QByteArray(5000, 'x')},
         false,
         {"F 14025000"},
         " answered \"F 14025000\" with more than 4096 bytes without a line break"},
        {"noiseThenSilence",
         {"\x01garbage\n"},
         false,
         {"F 14025000"},
         " sent no answer to \"F 14025000\" within 0.3 s, only 1 line that is no rigctld answer "
         "(the first: \"?garbage\")."},
    };
    for (const Row& r : rows) {
        FakeRigctld fake(r.answers, r.closeAfter);
        RigctldClient client;
        // 300 ms is the "0.3 s" in the expected messages, so the two must be changed together. It
        // also keeps the rows that wait for silence short.
        client.setTimeout(300);
        client.setEndpoint(QStringLiteral("127.0.0.1"), fake.port());
        Outcome outcome(client);
        client.tune(14025000, "CW");
        QTRY_COMPARE_WITH_TIMEOUT(outcome.failed.size(), 1, 10000);
        EXPECT_TRUE(outcome.tuned.isEmpty()) << r.name;
        EXPECT_TRUE(outcome.failure().contains(QLatin1String(r.inMessage)))
            << r.name << ": " << outcome.failure().toStdString();
        // The blank after the port belongs to the check: without it, port 4321 would also be found
        // in a message about port 43210.
        EXPECT_TRUE(
            outcome.failure().contains(QStringLiteral("rigctld at 127.0.0.1:%1 ").arg(fake.port())))
            << r.name << " names no address: " << outcome.failure().toStdString();
        QTest::qWait(50); // anything sent after the failure would arrive now
        // Compares the whole list, so a command too many fails as well as one missing.
        EXPECT_EQ(fake.commands, r.commands) << r.name;
    }
}

} // namespace

TEST(SilentRigctld, aClientGoneWhileItWaitsForAnAnswerEndsQuietly)
{
    FakeRigctld fake({});
    // Held by pointer so that the test can destroy the client while the peer and the spies live
    // on.
    auto client = std::make_unique<RigctldClient>();
    client->setEndpoint(QStringLiteral("127.0.0.1"), fake.port());
    Outcome outcome(*client);
    client->tune(14025000, "CW");
    // Waits until the peer has the command: only then is the client past connecting and waiting
    // for an answer, which is the state this test is about.
    QTRY_COMPARE_WITH_TIMEOUT(fake.commands.size(), qsizetype(1), 10000);
    ASSERT_TRUE(client->isBusy());
    // The window closes while the radio has not answered: the connection
    // goes with the client, and no failure is reported for it.
    client.reset();
    EXPECT_TRUE(outcome.failed.isEmpty());
    EXPECT_TRUE(outcome.tuned.isEmpty());
}
