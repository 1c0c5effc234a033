// Speech in the main window: the Settings menu's Speak items, their place in
// the settings file, and the spots of the node spoken as they arrive.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "ComPort.h"
#include "ComPortNames.h"
#include "Kxmemo16.h"
#include "Pty.h"
#include "RecordingEngine.h"
#include "SpeechControl.h"
#include "SpeechQueue.h"
#include "SpotFeatures.h"
#include "Terminal.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray spot = "DX de W3LPL:     14025.0  DL1ABC       CQ contest          1234Z\r\n";
const QString spotSpoken = QStringLiteral("14.025, D L 1 A B C, CQ contest");
const QByteArray announcement = "To ALL de G4ABC: QRT for dinner\r\n";

class Speech : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(pty.isValid());
        SpeechControl::SetEngineFactory([this] {
            auto engine = std::make_unique<RecordingEngine>();
            engines.push_back(engine.get());
            return engine;
        });
    }
    void TearDown() override
    {
        if (window)
            window->ApdComPort1->SetOpen(false);
        SpeechControl::SetEngineFactory({});
        MainWindowTest::TearDown();
    }

    // Starts the window with these settings and monitoring on.
    void startMonitoring(const QByteArray& speechSettings = {})
    {
        writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n" + speechSettings);
        start();
        window->Monitor1->trigger();
        ASSERT_TRUE(window->ApdComPort1->Open());
    }
    // The node sends a new line; it has reached its window when this returns.
    void nodeSends(const QByteArray& line)
    {
        TkxMemo* list = line.contains("DX de") ? window->kxDXWindow : window->kxMemoAnnouncements;
        const qsizetype before = list->LineCount();
        pty.send(line);
        QTRY_COMPARE(list->LineCount(), before + 1);
    }
    QStringList said() const { return engines.empty() ? QStringList() : engines.back()->said; }

    Pty pty;
    std::vector<RecordingEngine*> engines;
};

TEST_F(Speech, isOffByDefaultAndThenNothingOfItRuns)
{
    startMonitoring();
    EXPECT_FALSE(window->Speech->Speak->isChecked());
    nodeSends(spot);
    nodeSends(announcement);
    EXPECT_TRUE(engines.empty()) << "no engine is made while speech is off";
    EXPECT_EQ(window->Speech->Queue(), nullptr);
    window->close();
    EXPECT_FALSE(settingsOnDisk().contains("[Speech]"))
        << "a file that never had a speech choice gets no speech section";
}

TEST_F(Speech, eachNewSpotIsSpokenAsAPersonSaysIt)
{
    startMonitoring();
    window->Speech->Speak->trigger();
    ASSERT_EQ(engines.size(), 1u);
    nodeSends(spot);
    EXPECT_EQ(said(), QStringList{spotSpoken});
    engines.back()->finish();
    nodeSends(announcement); // announcements only when chosen
    EXPECT_EQ(said(), QStringList{spotSpoken});
    window->Speech->SpeakAnnouncements->trigger();
    nodeSends("WWV de VE7CC <18>:   SFI=70, A=5, K=1\r\n");
    EXPECT_EQ(said(), (QStringList{spotSpoken, "WWV de VE7CC <18>: SFI=70, A=5, K=1"}));
}

TEST_F(Speech, aBurstOfSpotsSpeaksTheNewestWithTheCountSkipped)
{
    startMonitoring("[Speech]\nSpeak=1\n");
    ASSERT_EQ(engines.size(), 1u);
    QByteArray burst;
    for (int i = 0; i < 5; ++i)
        burst += "DX de W3LPL:  1402" + QByteArray::number(i) + ".0  K" + QByteArray::number(i) +
                 "AA  burst  1234Z\r\n";
    pty.send(burst);
    QTRY_COMPARE(window->kxDXWindow->LineCount(), 6);
    EXPECT_EQ(said(), QStringList{"14.02, K 0 A A, burst"});
    engines.back()->finish();
    EXPECT_EQ(said(), (QStringList{"14.02, K 0 A A, burst", "3 skipped. 14.024, K 4 A A, burst"}));
}

TEST_F(Speech, scrollbackModeIsSilentWhenTheOperatorChoosesIt)
{
    struct Case
    {
        bool quiet;
        QStringList said;
    } cases[] = {{false, {spotSpoken}}, {true, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quiet);
        window.reset();
        engines.clear();
        startMonitoring(c.quiet ? "[Speech]\nSpeak=1\nQuiet In Scrollback=1\n"
                                : "[Speech]\nSpeak=1\n");
        window->ApdTerminal1->setFocus();
        QTest::keyClick(window->ApdTerminal1, Qt::Key_PageUp);
        ASSERT_TRUE(window->ApdTerminal1->Scrollback());
        nodeSends(spot);
        EXPECT_EQ(said(), c.said);
        // Back in normal mode every new spot is spoken again.
        QTest::keyClick(window->ApdTerminal1, Qt::Key_Escape);
        if (!c.said.isEmpty())
            engines.back()->finish();
        nodeSends("DX de W3LPL:  7001.0  K1AA  after  1234Z\r\n");
        EXPECT_EQ(said().value(said().size() - 1), QStringLiteral("7.001, K 1 A A, after"));
        window->ApdComPort1->SetOpen(false);
    }
}

TEST_F(Speech, choicesAreKeptInTheirOwnSectionOfTheSettingsFile)
{
    startMonitoring("[Speech]\nSpeak=1\nAnnouncements=1\n");
    EXPECT_TRUE(window->Speech->Speak->isChecked());
    EXPECT_TRUE(window->Speech->SpeakAnnouncements->isChecked());
    EXPECT_FALSE(window->Speech->QuietInScrollback->isChecked());
    window->Speech->Speak->trigger(); // off: the engine goes
    EXPECT_EQ(window->Speech->Queue(), nullptr);
    window->Speech->QuietInScrollback->trigger();
    window->close();
    const QByteArray file = settingsOnDisk();
    EXPECT_TRUE(
        file.contains("[Speech]\r\nSpeak=0\r\nAnnouncements=1\r\nQuiet In Scrollback=1\r\n") ||
        file.contains("[Speech]\nSpeak=0\nAnnouncements=1\nQuiet In Scrollback=1\n"))
        << file.toStdString();
    EXPECT_TRUE(file.contains("[Communications]"));
}

} // namespace

TEST_F(Speech, aWantedSpotIsAnnouncedAndSpokenWithItsCountry)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QDir().mkpath(data.filePath(QStringLiteral("Tarvik16")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(T16_CTY_FIXTURE),
                            data.filePath(QStringLiteral("Tarvik16/cty.dat"))));
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    startMonitoring("[Speech]\nSpeak=1\n");
    qunsetenv("XDG_DATA_HOME");
    ASSERT_EQ(engines.size(), 1u);
    window->Spots->setSound([] {});
    window->Spots->setAlertSettings({{QStringLiteral("Q9XYZ")}, {}, false, false});

    nodeSends("DX de Q1ABC:     14025.0  Q9XYZ        CQ up 2        1234Z\r\n");
    ASSERT_FALSE(said().isEmpty());
    EXPECT_TRUE(said().front().startsWith(QStringLiteral("Wanted: Q9XYZ (Kingdom of Q9)")))
        << said().front().toStdString();
    engines.back()->finish();
    EXPECT_EQ(said().last(), QStringLiteral("14.025, Q 9 X Y Z, CQ up 2, Kingdom of Q9"));

    // A station that is not wanted: its spot alone, with its country.
    engines.back()->finish();
    nodeSends("DX de Q9AA:      7012.0  Q1DEF        TEST        1235Z\r\n");
    EXPECT_EQ(said().last(), QStringLiteral("7.012, Q 1 D E F, TEST, Republic of Q1"));
}
