// SPDX-License-Identifier: GPL-3.0-or-later
// One background source on a fake device: its reports, its kept lines, its
// spots per minute, its state, and how often it tries a port that fails.
#include "BackgroundSource.h"
#include "ApdErrors.h"
#include "DeviceFactory.h"
#include "FakeDevice.h"
#include "QtPrinters.h"
#include "TryMacros.h"
#include "VirtualTime.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using State = BackgroundSource::State;

// A device that cannot be opened, saying so as a serial port does.
class UnpluggedDevice : public FakeDevice
{
public:
    // The callback runs at each call of open(), so a test can record when the source tried its
    // port.
    explicit UnpluggedDevice(std::function<void()> tried) : m_tried(std::move(tried)) {}
    void open(const QString& path, const PortSettings&) override
    {
        // The try is recorded before the throw; after it, nothing would run and no try would be
        // counted.
        m_tried();
        throw ENoDevice("No device at " + path.toStdString());
    }

private:
    std::function<void()> m_tried;
};

// The number becomes part of the spotted call, so a line can be told from its neighbours:
// spotLine(51) spots Q9X51. The text ends in CR LF as received text does, which is why the tests
// compare kept lines with its trimmed() form.
QByteArray spotLine(int n, const char* spotter = "Q1ABC")
{
    return QByteArray("DX de ") + spotter + ":     14025.0  Q9X" + QByteArray::number(n) +
           "        CW 12 dB 25 WPM CQ  1234Z\r\n";
}

// The tests drive a source from both ends: text goes in through the fake device, and reports come
// out through the signal into reports. The source runs on the fixture's virtual time, so waits of
// minutes pass at once with time.advance(). Arriving text still needs the real event loop, hence
// the QTRY macros. Each test owns its source as a local, so it ends before the fixture members its
// connection uses.
class BackgroundSourceTest : public ::testing::Test
{
protected:
    // The source is handed over unstarted, because the test must first register a maker for
    // "fake:" paths on its devices(). The report signal is connected here, before any start, so
    // the first spot is caught too.
    std::unique_ptr<BackgroundSource> makeSource(SourceKind kind, const QString& path)
    {
        BackgroundSource::Config config;
        config.comNumber = 6;
        config.kind = kind;
        config.names.setMappings({{6, path}});
        auto made = std::make_unique<BackgroundSource>(config, time.timing());
        QObject::connect(made.get(), &BackgroundSource::report, &watch,
                         [this](const SpotReport& r) { reports.push_back(r); });
        return made;
    }
    // The device receives text; the source takes it once the port's
    // gathering ends.
    void receive(BackgroundSource& source, const QByteArray& text)
    {
        // Two signs of arrival are remembered because either can stay the same: the count stops
        // growing at the limit of kept lines, and the last line does not change when the same text
        // comes twice. Sending a repeated line to a source that is already full would therefore
        // wait in vain.
        const qsizetype before = source.lines().size();
        const QString last = source.lastLine();
        device->receive(text);
        QTRY_VERIFY(device->incoming.isEmpty() && device->withSystem.isEmpty() &&
                    (source.lines().size() != before || source.lastLine() != last));
    }

    VirtualTime time;
    FakeDevice* device = nullptr;
    QObject watch;
    std::vector<SpotReport> reports;
};

TEST_F(BackgroundSourceTest, reportsEverySpotWithItsSourceAndKeepsTheLast200Lines)
{
    auto source = makeSource(SourceKind::Skimmer, QStringLiteral("fake:tnc"));
    // The maker must be known before start(), which opens the port within the call. It also stores
    // the new device in the fixture's pointer, which is how the test gets hold of it.
    source->devices().registerKind(QStringLiteral("fake:"), fakeDeviceMaker(device));
    source->start();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(source->status().state, State::On);
    EXPECT_EQ(BackgroundSource::stateText(source->status()), "On");

    // Moving off the starting moment makes the time of the report telling: it has to be 5 s, not
    // the time the source was made or started.
    time.advance(5s);
    receive(*source, spotLine(1));
    receive(*source, "To ALL de Q3DEF: contest this weekend\r\n");
    receive(*source, "DX de nobody at all\r\n");
    ASSERT_EQ(reports.size(), 1u) << "an announcement and a line with no spot are no reports";
    EXPECT_EQ(reports[0].spot.call, "Q9X1");
    EXPECT_EQ(reports[0].spot.spotter, "Q1ABC");
    EXPECT_EQ(reports[0].comNumber, 6);
    EXPECT_EQ(reports[0].sourceKind, SourceKind::Skimmer);
    EXPECT_EQ(reports[0].received, VirtualTime::utcAt(5s));
    EXPECT_EQ(reports[0].received.timeSpec(), Qt::UTC);
    // Lines without a spot are kept as well. The line end is gone, and so is the "To " before the
    // announcement.
    EXPECT_EQ(source->lines(),
              (QStringList{QString::fromLatin1(spotLine(1).trimmed()),
                           "ALL de Q3DEF: contest this weekend", "DX de nobody at all"}));

    QByteArray many;
    // With the three lines above, these 249 make 252. The last 200 are the spots 51 to 250, so the
    // three first lines and the spots 2 to 50 drop out. The reports are not limited: 1 + 249 =
    // 250.
    for (int n = 2; n <= 250; ++n)
        many += spotLine(n);
    device->receive(many);
    // Waits for the last line and not for a count, since the count already stands at its limit
    // after spot 201 or so and would not show that the rest has come.
    QTRY_COMPARE(source->lastLine(), QString::fromLatin1(spotLine(250).trimmed()));
    EXPECT_EQ(source->lines().size(), BackgroundSource::KeptLines);
    EXPECT_EQ(source->lines().first(), QString::fromLatin1(spotLine(51).trimmed()));
    EXPECT_EQ(reports.size(), 250u);
}

TEST_F(BackgroundSourceTest, countsTheSpotsOfTheLastMinuteOnly)
{
    auto source = makeSource(SourceKind::Node, QStringLiteral("fake:tnc"));
    source->devices().registerKind(QStringLiteral("fake:"), fakeDeviceMaker(device));
    source->start();
    for (int n = 0; n < 5; ++n)
        receive(*source, spotLine(n));
    time.advance(30s);
    for (int n = 5; n < 8; ++n)
        receive(*source, spotLine(n));
    // Adds a line but must not add to the rate, which stays at 8.
    receive(*source, "To ALL de Q3DEF: no spot\r\n");
    // Five spots come at 0 s and three at 30 s. A spot counts while it is less than 60 s old: at
    // 59 s all 8 count, at exactly 60 s the first five are out, and at 90 s the other three.
    const struct
    {
        std::chrono::seconds at; // since the first spots
        int perMinute;
    } cases[] = {{45s, 8}, {59s, 8}, {60s, 3}, {89s, 3}, {90s, 0}};
    // The clock already stands at 30 s, and advance() takes a step, not a moment. The first case
    // thus advances 45 - 30 = 15 s, the next 59 - 45 = 14 s.
    std::chrono::milliseconds at = 30s;
    for (const auto& c : cases) {
        time.advance(c.at - at);
        at = c.at;
        EXPECT_EQ(source->spotsPerMinute(), c.perMinute) << c.at.count() << " s";
    }
}

TEST_F(BackgroundSourceTest, aPortThatDoesNotOpenIsTriedAtMostThreeTimesAMinuteAndNeverGivenUp)
{
    // Declared before the source, so it outlives it: the maker and the devices it makes hold a
    // reference to this list.
    std::vector<std::chrono::milliseconds> tries;
    auto source = makeSource(SourceKind::Node, QStringLiteral("fake:gone"));
    source->devices().registerKind(QStringLiteral("fake:"), [&] {
        return std::make_unique<UnpluggedDevice>([&] { tries.push_back(time.now); });
    });
    source->start();
    // The first try belongs to start() itself; the clock has not moved yet.
    ASSERT_EQ(tries.size(), 1u);
    EXPECT_EQ(source->status().state, State::Failed);
    EXPECT_TRUE(BackgroundSource::stateText(source->status())
                    .startsWith("Failed: No device at fake:gone, next try in "))
        << BackgroundSource::stateText(source->status()).toStdString();

    time.advance(10min);
    ASSERT_GE(tries.size(), 10u) << "it goes on trying";
    // Of four tries in a row, the last must come at least 60 s after the first. Tries at 0, 20, 40
    // and 60 s pass; with the fourth at 59 s they would not. Writing i + 3 < size() keeps the
    // unsigned arithmetic from going below zero.
    for (std::size_t i = 0; i + 3 < tries.size(); ++i)
        EXPECT_GE(tries[i + 3] - tries[i], 60s) << "tries " << i << " to " << i + 3;
    // The last try may be no earlier than 530 s, so a source that tried often at first and then
    // fell silent fails here.
    EXPECT_GE(tries.back(), 10min - 70s) << "still trying at the end";
    EXPECT_EQ(source->status().state, State::Failed);

    // Stopped, it tries no more.
    source->stop();
    // Counted after stop(), so that the next ten minutes must add nothing at all.
    const std::size_t stoppedAt = tries.size();
    time.advance(10min);
    EXPECT_EQ(tries.size(), stoppedAt);
    EXPECT_EQ(BackgroundSource::stateText(source->status()), "Off");
}

TEST_F(BackgroundSourceTest, aLostDeviceIsAFailureWithItsReasonAndIsOpenedAgain)
{
    auto source = makeSource(SourceKind::Node, QStringLiteral("fake:tnc"));
    source->devices().registerKind(QStringLiteral("fake:"), fakeDeviceMaker(device));
    source->start();
    receive(*source, spotLine(1));
    // Opening again may run the maker, which overwrites device. The pointer to the device in use
    // is kept here so that it can be put back below.
    FakeDevice* first = device;
    first->goAway(QStringLiteral("the adapter was pulled"));
    EXPECT_EQ(source->status().state, State::Failed);
    EXPECT_EQ(source->status().detail, "the adapter was pulled");
    // Within 3 s of the loss the source must have opened its port again, without another start().
    time.advance(3s);
    EXPECT_EQ(source->status().state, State::On);
    // The port keeps its device (the maker's new one is only looked at).
    device = first;
    ASSERT_TRUE(device->isOpen());
    receive(*source, spotLine(2));
    EXPECT_EQ(reports.size(), 2u);
}

// A device that reports a problem that does not stop it.
class ComplainingDevice : public FakeDevice
{
public:
    // Sends the error to the device's own sink and leaves the device open, unlike goAway(), which
    // ends the connection.
    void complain(const char* text) { reportError(errorSink(), std::runtime_error(text)); }
};

TEST_F(BackgroundSourceTest, whatItsDeviceReportsGoesAmongItsLinesNotToABox)
{
    auto source = makeSource(SourceKind::Node, QStringLiteral("fake:tnc"));
    ComplainingDevice* complaining = nullptr;
    source->devices().registerKind(QStringLiteral("fake:"), [&complaining] {
        auto made = std::make_unique<ComplainingDevice>();
        // Ownership leaves with the return value, so the plain pointer is taken first. It serves
        // as long as the source keeps the device.
        complaining = made.get();
        return made;
    });
    source->start();
    ASSERT_NE(complaining, nullptr);
    complaining->complain("The entry Command2 of [Node COM6] holds a control character");
    // The message is there as soon as complain() returns, with no wait for the event loop. The
    // "*** " sets it apart from text the node sent.
    EXPECT_EQ(source->lastLine(),
              "*** The entry Command2 of [Node COM6] holds a control character");
    EXPECT_EQ(source->status().state, State::On);
}

TEST_F(BackgroundSourceTest, followsTheLinkOfADeviceThatReconnects)
{
    auto source = makeSource(SourceKind::Node, QStringLiteral("fake:node"));
    source->devices().registerKind(QStringLiteral("fake:"), [this] {
        auto made = std::make_unique<FakeDevice>();
        // Set before the device is handed over, so the source finds it when it opens the port.
        // Such a device restores its link itself and only tells the source how it stands.
        made->can.reconnects = true;
        device = made.get();
        return made;
    });
    source->start();
    // The reports follow one session through its loss and return, and each builds on the state
    // before. The number in the Lost report comes back as the seconds of the text, and a restored
    // link reads "Back" where a first one reads "On".
    const struct
    {
        LinkReport report;
        const char* text;
    } cases[] = {
        {{LinkReport::Kind::Connecting, 0, "127.0.0.1:7300"}, "Connecting to 127.0.0.1:7300"},
        {{LinkReport::Kind::Connected, 0, {}}, "On"},
        {{LinkReport::Kind::Lost, 4, {}}, "Lost, next try in 4 s"},
        {{LinkReport::Kind::Back, 0, {}}, "Back"},
    };
    for (const auto& c : cases) {
        device->reportLink(c.report);
        EXPECT_EQ(BackgroundSource::stateText(source->status()), c.text);
    }
}

} // namespace
