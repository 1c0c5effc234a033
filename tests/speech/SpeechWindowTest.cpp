// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextToSpeech>

#include "../spots/DelayedRelease.h"

#include <memory>
#include <optional>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The frequency comes in kHz and is spoken in MHz, the call is spelled out, and the sender and the
// time are left out: 14025.0 becomes 14.025.
const QByteArray spot = "DX de W3LPL:     14025.0  DL1ABC       CQ contest          1234Z\r\n";
const QString spotSpoken = QStringLiteral("14.025, D L 1 A B C, CQ contest");
const QByteArray announcement = "To ALL de G4ABC: QRT for dinner\r\n";

// A speech service on a socket in the test's folder that takes every
// connection and never answers. Should the program wait on it all the
// same, the socket is closed after a while, so that the wait ends and the
// test fails instead of hanging; released() says it came to that.
class SilentSpeechService
{
public:
    // Each step that fails returns early and leaves m_release empty, which is how listening()
    // tells the test that the service never came up.
    explicit SilentSpeechService(const QString& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The path must fit the fixed array with a zero byte after it, hence >= and not >. The
        // zero itself comes from the empty braces that cleared the address.
        if (name.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Nothing here calls accept: the kernel completes up to the backlog of connections by
        // itself, so a client connects at once and then waits for a reply that does not come.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 8) != 0)
            return;
        // Connections never taken are reset when it closes.
        m_release = std::make_unique<DelayedRelease>(std::chrono::seconds(30),
                                                     [this] { ::close(std::exchange(m_fd, -1)); });
    }
    ~SilentSpeechService()
    {
        // The release goes first, as its callback closes m_fd too. The callback leaves -1 behind,
        // which the check below reads as already closed, so the descriptor is not closed twice.
        m_release.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool listening() const { return bool(m_release); }
    // True once the delay has run out and the socket was closed, which a test takes as proof that
    // the program waited.
    bool released() const { return m_release && m_release->released(); }

private:
    int m_fd = -1;
    std::unique_ptr<DelayedRelease> m_release;
};

// A speech service that answers as speech-dispatcher does, takes every text
// and never speaks one (as with a voice module that has gone quiet).
class MuteSpeechService : public QObject
{
public:
    // The server lives on the test's own thread and answers only while that thread runs its event
    // loop, as it does inside the QTRY waits.
    explicit MuteSpeechService(const QString& path)
    {
        m_server.listen(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            QLocalSocket* client = m_server.nextPendingConnection();
            connect(client, &QLocalSocket::readyRead, this, [this, client] { answer(*client); });
        });
    }
    bool listening() const { return m_server.isListening(); }
    QStringList texts; // what it was given to speak

private:
    void answer(QLocalSocket& client)
    {
        // A read can end in the middle of a line, so the bytes gather here and only lines ended by
        // CR LF are taken out. After "SPEAK\r\n14.0" the "14.0" stays for the next read.
        m_input += client.readAll();
        for (qsizetype end; (end = m_input.indexOf("\r\n")) >= 0;) {
            const QByteArray line = m_input.left(end);
            m_input.remove(0, end + 2);
            const QByteArray command = line.toUpper();
            // Between SPEAK and a line with a lone dot, what comes is text and not commands, even
            // if a line of it begins with the word LIST.
            if (m_text) {
                if (line == ".") {
                    // Each line of text was stored with a newline after it; trimming takes off the
                    // last one, so the entry compares equal to the text spoken.
                    texts << QString::fromUtf8(m_text->trimmed());
                    m_text.reset();
                    // In a reply of several lines a hyphen follows the code in all but the last,
                    // where a blank marks the end. Without that last line the client would go on
                    // waiting.
                    client.write("225-1\r\n225 OK MESSAGE QUEUED\r\n");
                } else {
                    *m_text += line + '\n';
                }
            } else if (command.startsWith("SPEAK")) {
                m_text = QByteArray();
                client.write("230 OK RECEIVING DATA\r\n");
            } else if (command.startsWith("LIST OUTPUT_MODULES")) {
                // This must be tested before plain LIST, which would match the same command and
                // answer it with voices.
                client.write("250-dummy\r\n250 OK MODULE LIST SENT\r\n");
            } else if (command.startsWith("LIST")) {
                client.write("249-en\tnone\tnone\r\n249 OK VOICE LIST SENT\r\n");
            } else if (command.startsWith("GET")) {
                client.write("251-0\r\n251 OK GET RETURNED\r\n");
            } else {
                // Any other command is accepted unread, so the client's setup goes through
                // whatever it sends.
                client.write("200 OK\r\n");
            }
        }
    }

    QLocalServer m_server;
    QByteArray m_input;
    // No value means commands are expected; an empty value means a text has begun and has no lines
    // yet.
    std::optional<QByteArray> m_text;
};

class Speech : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(pty.isValid());
        // The factory is in place before a window starts, so an engine made by a test is a
        // recording one unless the test clears the factory again. The window's side owns the
        // engine; the plain pointer kept here is good only until speech is switched off or the
        // window goes.
        SpeechControl::SetEngineFactory([this] {
            auto engine = std::make_unique<RecordingEngine>();
            engines.push_back(engine.get());
            return engine;
        });
    }
    void TearDown() override
    {
        // The port is closed while the window and the pty still exist. A test that stopped early
        // may have no window.
        if (window)
            window->ApdComPort1->SetOpen(false);
        // The factory captures this fixture, so it must not stay set after the test.
        SpeechControl::SetEngineFactory({});
        MainWindowTest::TearDown();
    }

    // Starts the window with these settings and monitoring on.
    void startMonitoring(const QByteArray& speechSettings = {})
    {
        // COM1 is the slave end of the pty, so what the test sends on the pty reaches the window
        // as text from the node. The file must be written before start(), for the window to come
        // up with these choices.
        writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n" + speechSettings);
        start();
        window->Monitor1->trigger();
        ASSERT_TRUE(window->ApdComPort1->Open());
    }
    // The node sends a new line; it has reached its window when this returns.
    void nodeSends(const QByteArray& line)
    {
        // The list to watch follows from the text: a line with "DX de" is counted in the DX
        // window, any other among the announcements.
        TkxMemo* list = line.contains("DX de") ? window->kxDXWindow : window->kxMemoAnnouncements;
        // Taken before sending, since the wait below is for exactly one line more. Send one line
        // at a time through here; a burst goes straight to the pty.
        const qsizetype before = list->LineCount();
        pty.send(line);
        QTRY_COMPARE(list->LineCount(), before + 1);
    }
    // Only the newest engine is asked; with none made yet the list is empty.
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
    // The utterance is ended first, so that an announcement spoken by mistake would show at once
    // and not sit unseen in the queue.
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
    // The calls run from K0AA on 14020.0 to K4AA on 14024.0, sent in one write.
    for (int i = 0; i < 5; ++i)
        burst += "DX de W3LPL:  1402" + QByteArray::number(i) + ".0  K" + QByteArray::number(i) +
                 "AA  burst  1234Z\r\n";
    pty.send(burst);
    // Five spots and the one line the list already had.
    QTRY_COMPARE(window->kxDXWindow->LineCount(), 6);
    EXPECT_EQ(said(), QStringList{"14.02, K 0 A A, burst"});
    engines.back()->finish();
    // K0AA was spoken at once, K1AA to K3AA were replaced while it was under way, and K4AA comes
    // with the count of those three.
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
        // The old window goes before its engine pointers are forgotten, and both before the next
        // round starts a new window on the same pty.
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
        // In the first case the spot is still being spoken and would hold back the next one; in
        // the quiet case no utterance was begun.
        if (!c.said.isEmpty())
            engines.back()->finish();
        nodeSends("DX de W3LPL:  7001.0  K1AA  after  1234Z\r\n");
        // value() gives an empty string for an index out of range, so an empty list fails the
        // comparison instead of stopping the program.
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
    // Speak was switched off above, Announcements is as it was read, and Quiet In Scrollback was
    // switched on. Either line ending will do.
    EXPECT_TRUE(
        file.contains("[Speech]\r\nSpeak=0\r\nAnnouncements=1\r\nQuiet In Scrollback=1\r\n") ||
        file.contains("[Speech]\nSpeak=0\nAnnouncements=1\nQuiet In Scrollback=1\n"))
        << file.toStdString();
    EXPECT_TRUE(file.contains("[Communications]"));
}

// The real engine of the program (Qt TextToSpeech on speech-dispatcher),
// against a service that takes the connection and never answers.
TEST_F(Speech, aSpeechServiceThatNeverAnswersNeitherHoldsTheStartNorGoesUnsaid)
{
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "Qt's speech-dispatcher engine (qt6-speech-speechd-plugin) is needed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socketPath = dir.filePath(QStringLiteral("speechd.sock"));
    SilentSpeechService service(socketPath);
    ASSERT_TRUE(service.listening());
    // The speech-dispatcher client library takes its address from the environment, so this is set
    // before the window opens an engine.
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(socketPath));
    // Takes away the recording engine that SetUp put in, so that the program makes its own.
    SpeechControl::SetEngineFactory({});

    startMonitoring("[Speech]\nSpeak=1\n");
    EXPECT_FALSE(service.released()) << "the start waited for the speech service";
    EXPECT_TRUE(window->Speech->Speak->isChecked());
    nodeSends(spot); // the window goes on taking lines meanwhile

    // 20 s leaves room for the 10 s limit and still ends before the service closes its socket at
    // 30 s, so released() stays a fair test below.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), std::size_t(1), 20000);
    EXPECT_EQ(boxes.boxes.front().caption, "Speak");
    EXPECT_EQ(boxes.boxes.front().text,
              "The speech service did not answer within 10 s. Nothing is spoken; switch "
              "Settings, Speak off and on again to try once more.");
    EXPECT_FALSE(service.released());
    window->Speech->Speak->trigger(); // off, with the service still silent
    EXPECT_FALSE(service.released()) << "switching speech off waited for the service";
    EXPECT_EQ(window->Speech->Queue(), nullptr);
    qunsetenv("SPEECHD_ADDRESS");
}

TEST_F(Speech, aSpeechServiceThatIsNotThereIsNamed)
{
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "Qt's speech-dispatcher engine (qt6-speech-speechd-plugin) is needed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No socket of this name exists in the new folder, so connecting fails at once and the box
    // comes without the 10 s limit running out.
    qputenv("SPEECHD_ADDRESS",
            "unix_socket:" + QFile::encodeName(dir.filePath(QStringLiteral("none.sock"))));
    SpeechControl::SetEngineFactory({});
    startMonitoring("[Speech]\nSpeak=1\n");
    QTRY_COMPARE(boxes.boxes.size(), std::size_t(1));
    EXPECT_EQ(boxes.boxes.front().text,
              "The speech service cannot be used: Connection to speech-dispatcher failed. "
              "Nothing is spoken; switch Settings, Speak off and on again to try once more.");
    qunsetenv("SPEECHD_ADDRESS");
}

TEST_F(Speech, aSpeechServiceThatTakesTextsAndNeverSpeaksIsNamedOnce)
{
    if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
        GTEST_SKIP() << "Qt's speech-dispatcher engine (qt6-speech-speechd-plugin) is needed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString socketPath = dir.filePath(QStringLiteral("speechd.sock"));
    MuteSpeechService service(socketPath);
    ASSERT_TRUE(service.listening());
    qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(socketPath));
    SpeechControl::SetEngineFactory({});
    startMonitoring("[Speech]\nSpeak=1\n");
    nodeSends(spot);
    // The text must have arrived before the missing speech can be blamed on the service; the 5 s
    // limit in the message then falls well within the next wait.
    QTRY_COMPARE_WITH_TIMEOUT(service.texts, QStringList{spotSpoken}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), std::size_t(1), 20000);
    EXPECT_EQ(boxes.boxes.front().text,
              "The speech service took a text but did not begin to speak it within 5 s. Nothing "
              "is spoken; switch Settings, Speak off and on again to try once more.");
    // The next spot is handed over all the same, and not told about again.
    nodeSends("DX de W3LPL:  7001.0  K1AA  after  1234Z\r\n");
    // Shows that the queue was not blocked by the first text: the second also reaches the service.
    QTRY_COMPARE_WITH_TIMEOUT(service.texts.size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Speech->Queue()->speaking(), 20000); // that one timed out too
    QCoreApplication::processEvents(); // a box it raised would be shown now
    EXPECT_EQ(boxes.boxes.size(), std::size_t(1));
    qunsetenv("SPEECHD_ADDRESS");
}

} // namespace

TEST_F(Speech, aWantedSpotIsAnnouncedAndSpokenWithItsCountry)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // The country file has to lie in its folder under the data home before the window starts, as
    // the variable is unset again right after.
    QDir().mkpath(data.filePath(QStringLiteral("Tarvik16")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(T16_CTY_FIXTURE),
                            data.filePath(QStringLiteral("Tarvik16/cty.dat"))));
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    startMonitoring("[Speech]\nSpeak=1\n");
    qunsetenv("XDG_DATA_HOME");
    ASSERT_EQ(engines.size(), 1u);
    // An empty function in place of the sound keeps the alert silent during the test.
    window->Spots->setSound([] {});
    window->Spots->setAlertSettings({{QStringLiteral("Q9XYZ")}, {}, false, false});

    nodeSends("DX de Q1ABC:     14025.0  Q9XYZ        CQ up 2        1234Z\r\n");
    ASSERT_FALSE(said().isEmpty());
    EXPECT_TRUE(said().front().startsWith(QStringLiteral("Wanted: Q9XYZ (Kingdom of Q9)")))
        << said().front().toStdString();
    // The alert was spoken first and the spot waited behind it. Nothing replaced the spot, so it
    // comes without a count.
    engines.back()->finish();
    EXPECT_EQ(said().last(), QStringLiteral("14.025, Q 9 X Y Z, CQ up 2, Kingdom of Q9"));

    // A station that is not wanted: its spot alone, with its country.
    engines.back()->finish();
    // The engine is free here, so whatever is said first is spoken at once; an alert for this
    // station would be the last entry in place of the spot.
    nodeSends("DX de Q9AA:      7012.0  Q1DEF        TEST        1235Z\r\n");
    EXPECT_EQ(said().last(), QStringLiteral("7.012, Q 1 D E F, TEST, Republic of Q1"));
}
