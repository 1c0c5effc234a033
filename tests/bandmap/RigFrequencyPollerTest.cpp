// SPDX-License-Identifier: GPL-3.0-or-later
// The radio's frequency read from a real rigctld (Hamlib's dummy radio,
// rigctld -m 1, on a loopback port of the test's choosing) as it is tuned
// from outside, and what comes of a rigctld that is not there, refuses,
// talks nonsense or says nothing.
#include "QtPrinters.h"
#include "RigFrequencyPoller.h"
#include "Rigctld.h"
#include "TuneFromOutside.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Questions every 50 ms: the tests wait for what comes, not for a second.
constexpr int FastInterval = 50;

// A poller asking rigctld at the port, started, and what it said.
struct Polling
{
    explicit Polling(quint16 port)
    {
        poller.setEndpoint(QStringLiteral("127.0.0.1"), port);
        poller.setInterval(FastInterval);
        poller.start();
    }
    qint64 lastHz() const
    {
        return frequency.isEmpty() ? 0 : frequency.last().first().toLongLong();
    }
    QString reason() const
    {
        return unavailable.isEmpty() ? QString() : unavailable.last().first().toString();
    }
    RigFrequencyPoller poller;
    QSignalSpy frequency{&poller, &RigFrequencyPoller::frequency};
    QSignalSpy unavailable{&poller, &RigFrequencyPoller::unavailable};
};

} // namespace

TEST(RigFrequency, followsTheRadioAsItIsTunedFromOutside)
{
    Rigctld rigctld;
    ASSERT_TRUE(rigctld.start()) << "rigctld (libhamlib-utils) is needed";
    Polling heard(rigctld.port());
    QTRY_VERIFY_WITH_TIMEOUT(!heard.frequency.isEmpty(), 10000);

    for (qint64 hz : {14030000LL, 7001250LL, 144300000LL}) {
        ASSERT_TRUE(tuneFromOutside(rigctld.port(), hz)) << hz;
        QTRY_COMPARE_WITH_TIMEOUT(heard.lastHz(), hz, 10000);
        EXPECT_EQ(heard.poller.lastFrequency(), std::optional<qint64>(hz));
    }
    // A frequency that stays is told once, not every second.
    const qsizetype told = heard.frequency.size();
    QTest::qWait(10 * FastInterval);
    EXPECT_EQ(heard.frequency.size(), told);
    EXPECT_TRUE(heard.unavailable.isEmpty()) << heard.reason().toStdString();
}

TEST(RigFrequency, noRigctldIsSaidOnceAndTriedAgainQuietlyUntilOneComes)
{
    const quint16 port = freePort();
    Polling heard(port);
    QTRY_COMPARE_WITH_TIMEOUT(heard.unavailable.size(), 1, 10000);
    EXPECT_TRUE(heard.reason().contains(QStringLiteral("127.0.0.1:%1").arg(port)))
        << heard.reason().toStdString();
    QTest::qWait(10 * FastInterval); // tries again meanwhile, saying nothing
    EXPECT_EQ(heard.unavailable.size(), 1);
    EXPECT_TRUE(heard.poller.isRunning());

    Rigctld rigctld;
    ASSERT_TRUE(rigctld.start(port));
    ASSERT_TRUE(tuneFromOutside(port, 21074000));
    QTRY_COMPARE_WITH_TIMEOUT(heard.lastHz(), 21074000, 10000);

    // It goes away: said once more, and the frequency is no longer known.
    rigctld.stop();
    QTRY_COMPARE_WITH_TIMEOUT(heard.unavailable.size(), 2, 10000);
    EXPECT_EQ(heard.poller.lastFrequency(), std::nullopt);
}

TEST(RigFrequency, stoppedItAsksNothing)
{
    Rigctld rigctld;
    ASSERT_TRUE(rigctld.start());
    Polling heard(rigctld.port());
    QTRY_VERIFY_WITH_TIMEOUT(!heard.frequency.isEmpty(), 10000);
    heard.poller.stop();
    ASSERT_TRUE(tuneFromOutside(rigctld.port(), 18080000));
    QTest::qWait(10 * FastInterval);
    EXPECT_EQ(heard.frequency.size(), 1);
    EXPECT_FALSE(heard.poller.isRunning());
    EXPECT_TRUE(heard.unavailable.isEmpty());
}

namespace {

// A peer on loopback that answers every line it is sent with `answer`
// (nothing: silence).
class Peer
{
public:
    explicit Peer(QByteArray answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray got = s->readAll();
                    for (qsizetype i = 0; i < got.count('\n'); ++i)
                        s->write(m_answer);
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    QByteArray m_answer;
    QTcpServer m_server;
};

} // namespace

TEST(RigFrequency, aPeerThatGivesNoFrequencyMakesItUnavailable)
{
    struct Case
    {
        QByteArray answer;
        const char* reason;
    };
    const Case cases[] = {
        {"RPRT -11\n", "refused \"f\""},
        {"VFOA\n", "with no frequency"},
        {"14025000 Hz\n", "with no frequency"},
        {"", "did not answer \"f\""},
        {QByteArray(5000, 'x'), "is no rigctld"},
    };
    for (const Case& c : cases) {
        Peer peer(c.answer);
        Polling heard(peer.port());
        QTRY_COMPARE_WITH_TIMEOUT(heard.unavailable.size(), 1, 10000);
        EXPECT_TRUE(heard.reason().contains(QString::fromLatin1(c.reason)))
            << heard.reason().toStdString();
        EXPECT_TRUE(heard.reason().contains(QStringLiteral("127.0.0.1:%1").arg(peer.port())));
        EXPECT_TRUE(heard.frequency.isEmpty()) << c.reason;
    }
}

TEST(RigFrequency, theAnswerToFIsAWholeNumberOfHertz)
{
    struct Case
    {
        const char* line;
        std::optional<qint64> hz;
    };
    const Case cases[] = {
        {"14025000", 14025000},
        {"14025000\r", 14025000},
        {"7001250.000000", 7001250},
        {"145500000.6", 145500001},
        {"", std::nullopt},
        {"RPRT 0", std::nullopt},
        {"-14025000", std::nullopt},
        {"14025000 14030000", std::nullopt},
        {"1e7", std::nullopt},
        {"9999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rigctl::frequencyAnswer(c.line), c.hz) << c.line;
}
