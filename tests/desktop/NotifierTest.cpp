// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop notifications on a private session bus of the test's own, with a
// stand-in notification service on it: the calls the program makes, and
// the alerts of wanted spots, each call and band once in ten minutes.
#include "DesktopNotifier.h"
#include "TryMacros.h"
#include "Kxmemo16.h"
#include "SpotFeatures.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the notifier against a dbus-daemon started afresh for each test. The fixture opens two
// connections to it: the fake service is registered on one and the notifier calls through the
// other, so a call really crosses the bus. Both ends live in this one process, so a test has to
// keep the event loop turning, as the QTRY macros do, before it looks at what was received. Tests
// that expect a notification call offerService first; leaving it out gives a desktop with no such
// service.
struct Notification
{
    QString app;
    QString icon;
    QString summary;
    QString body;
};

// The notification service as the desktop offers it, recording each call.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    std::vector<Notification> received;

public slots:
    // QtDBus finds the slot by its name and argument types, so the parameters that are ignored
    // here have to stay in the signature.
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout)
    {
        Q_UNUSED(replaces);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        received.push_back({app, icon, summary, body});
        // The id is the count so far, so the first one is 1; zero is not a valid notification id.
        return uint(received.size());
    }
};

// dbus-daemon on a socket of its own, gone with the test.
class PrivateBus
{
public:
    PrivateBus()
    {
        // With --nofork the daemon stays the very process that QProcess started, so the destructor
        // can end it. Given only a directory, the daemon picks the socket's name itself, hence the
        // printed address is what clients must use.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1"),
                        QStringLiteral("--address=unix:dir=") + m_dir.path()});
        if (!m_daemon.waitForStarted(10000))
            return;
        // Ends when a whole line has come, or when nothing more arrives for ten seconds or the
        // daemon exits. In the latter cases the address may stay empty, which isValid reports.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(10000)) {
        }
        m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
        if (m_address.isEmpty())
            qWarning("dbus-daemon: %s", m_daemon.readAllStandardError().constData());
    }
    ~PrivateBus()
    {
        // Qt keeps connections by name for the whole process. A name left behind would hand the
        // next test this bus's dead connection, since each test uses the same two names.
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        // Waits again so that a killed daemon is really gone before the QProcess is destroyed;
        // after an orderly end this returns at once.
        m_daemon.waitForFinished(5000);
    }
    bool isValid() const { return !m_address.isEmpty(); }
    QDBusConnection connect(const QString& name)
    {
        m_names << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    // Declared before the daemon and so destroyed after it: the socket's directory outlives its
    // user.
    QTemporaryDir m_dir{QDir::tempPath() + QStringLiteral("/t16-bus-XXXXXX")};
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

class Notifications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isValid()) << "dbus-daemon is needed";
        service = bus.connect(QStringLiteral("service"));
        client = bus.connect(QStringLiteral("client"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(client.isConnected());
    }
    void offerService()
    {
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        // The name comes after the object, so whoever sees the service on the bus finds the object
        // already there.
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    // Members are destroyed in reverse order, so the bus goes last, after the fake and both
    // connection handles.
    PrivateBus bus;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    FakeNotifications fake;
};

TEST_F(Notifications, notifyCallsTheServiceWithSummaryAndBody)
{
    offerService();
    DesktopNotifier notifier(client);
    QSignalSpy shown(&notifier, &DesktopNotifier::shown);
    notifier.notify(QStringLiteral("Q9XYZ on 20m"), QStringLiteral("14025.0 kHz CW"));
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 10000);
    ASSERT_EQ(fake.received.size(), 1u);
    EXPECT_EQ(fake.received[0].app, "Tarvik 16");
    EXPECT_EQ(fake.received[0].icon, "tarvik16");
    EXPECT_EQ(fake.received[0].summary, "Q9XYZ on 20m");
    EXPECT_EQ(fake.received[0].body, "14025.0 kHz CW");
}

TEST_F(Notifications, desktopWithoutTheServiceIsToldApartAndNothingHangs)
{
    DesktopNotifier notifier(client);
    QSignalSpy notShown(&notifier, &DesktopNotifier::notShown);
    notifier.notify(QStringLiteral("Q9XYZ on 20m"), QString());
    // The limit is longer than elsewhere because a D-Bus call may take up to 25 s by default to
    // fail for want of a reply.
    QTRY_COMPARE_WITH_TIMEOUT(notShown.size(), 1, 30000);
}

TEST_F(Notifications, wantedSpotIsNotifiedOncePerCallAndBandInTenMinutes)
{
    offerService();
    TkxMemo dx;
    SpotFeatures spots(nullptr, &dx);
    auto* notifier = new DesktopNotifier(client, &spots);
    spots.setNotifier(notifier);
    int sounds = 0;
    QStringList spoken;
    spots.setSound([&sounds] { ++sounds; });
    spots.setSpeaker([&spoken](const QString& text) { spoken << text; });
    QDateTime now(QDate(2026, 12, 23), QTime(18, 0), Qt::UTC);
    // The clock reads now by reference, so assigning to now in the loop moves the program's time
    // without any waiting.
    spots.setClock([&now] { return now; });
    spots.setAlertSettings({{QStringLiteral("Q9*")}, {}, true, true});

    QSignalSpy shown(notifier, &DesktopNotifier::shown);
    struct Row
    {
        int minutes; // after the start
        const char* line;
        bool notified;
    };
    // Notifications expected after each row: 1, 1, 2, 2, 2, 3. The spot at minute 9 is held back,
    // and the one at minute 10 is let through, so the ten minutes run from the last spot notified,
    // not from the last one heard, and are over at exactly ten.
    const Row rows[] = {
        {0, "DX de Q1ABC: 14025.0 Q9XYZ CQ 1800Z", true},
        {1, "DX de Q1DEF: 14026.0 Q9XYZ up 1801Z", false}, // same call and band
        {2, "DX de Q1ABC: 7025.0 Q9XYZ 1802Z", true},      // other band
        {3, "DX de Q1ABC: 14025.0 Q1ABC 1803Z", false},    // not wanted
        {9, "DX de Q1GHI: 14027.0 Q9XYZ 1809Z", false},
        {10, "DX de Q1JKL: 14025.0 Q9XYZ 1810Z", true}, // ten minutes on
    };
    int expected = 0;
    for (const Row& r : rows) {
        now = QDateTime(QDate(2026, 12, 23), QTime(18, 0), Qt::UTC).addSecs(r.minutes * 60);
        EXPECT_TRUE(spots.takeDXLine(r.line));
        expected += r.notified ? 1 : 0;
        // The total is compared, not the step. A row that should stay silent passes at once, so a
        // surplus notification may only show up at a later row or after the wait below.
        QTRY_COMPARE_WITH_TIMEOUT(int(shown.size()), expected, 10000);
    }
    QTest::qWait(100); // a notification too many would have come by now
    ASSERT_EQ(fake.received.size(), 3u);
    EXPECT_EQ(fake.received[0].summary, "Q9XYZ on 20m");
    EXPECT_EQ(fake.received[1].summary, "Q9XYZ on 40m");
    EXPECT_TRUE(
        fake.received[0].body.contains(QStringLiteral("14025.0 kHz CW, spotted by Q1ABC: CQ")))
        << fake.received[0].body.toStdString();
    // Sound and speech keep the same count as the notifications: a spot held back is silent in
    // every way.
    EXPECT_EQ(sounds, 3);
    EXPECT_EQ(spoken.size(), 3);
}

} // namespace

#include "NotifierTest.moc"
