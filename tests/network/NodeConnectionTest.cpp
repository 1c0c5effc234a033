// SPDX-License-Identifier: GPL-3.0-or-later
// Cluster nodes on the network in the real main window: nodesim's TCP node on
// 127.0.0.1 plays the sample session; what the windows, the pane and the
// line events show is compared with the same session over a pseudo-terminal.
// Also the log-in, reconnecting, the first connection failing, a quiet node
// and scrollback mode.
#include "MainWindowFixture.h"

#include "ComPort.h"
#include "ComPortNames.h"
#include "Glyphs.h"
#include "IniFile.h"
#include "Kxmemo16.h"
#include "NodeLinkStatus.h"
#include "NodeProfiles.h"
#include "NodeSocketDevice.h"
#include "Pty.h"
#include "TcpNode.h"
#include "Terminal.h"
#include "WindowsModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using NodeSim::SessionStep;
using NodeSim::TcpNode;
using NodeSim::TcpNodeOptions;

constexpr int Patience = 15000; // ms for anything to arrive

std::vector<SessionStep> sampleSession()
{
    QFile file(QStringLiteral(T16_NODESIM_SAMPLE_SESSION));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<SessionStep> steps = NodeSim::parseSession(file.readAll());
    for (SessionStep& step : steps)
        step.pauseMs = 0;
    return steps;
}

// Telnet commands put between the bytes of the session at random places:
// they must change nothing the operator sees.
std::vector<SessionStep> withTelnetCommands(std::vector<SessionStep> steps)
{
    const QByteArray commands[] = {
        QByteArray("\xff\xf1", 2),                 // NOP
        QByteArray("\xff\xf9", 2),                 // go ahead
        QByteArray("\xff\xfb\x01", 3),             // will echo
        QByteArray("\xff\xfd\x18", 3),             // do terminal type
        QByteArray("\xff\xfe\x05", 3),             // don't status
        QByteArray("\xff\xfa\x18\x01\xff\xf0", 6), // terminal type sub-negotiation
        QByteArray("\xff\xfa\x1f\x00\x50\xff\xff\x00\x18\xff\xf0", 11),
    };
    std::minstd_rand random(2026);
    for (SessionStep& step : steps) {
        // Between bytes of the session, never inside a command put in before.
        std::vector<qsizetype> places;
        for (int n = 0; n < 3 && !step.bytes.isEmpty(); ++n)
            places.push_back(qsizetype(random() % std::uint32_t(step.bytes.size() + 1)));
        std::sort(places.rbegin(), places.rend());
        for (const qsizetype at : places)
            step.bytes.insert(at, commands[random() % std::size(commands)]);
    }
    return steps;
}

// What the operator sees at the end of a session.
struct Seen
{
    QStringList dx;
    QStringList announcements;
    QList<QByteArray> lineEvents; // the gathered line at each line event
    QStringList pane;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* os)
{
    *os << seen.dx.size() << " DX lines, " << seen.announcements.size() << " announcements, "
        << seen.lineEvents.size() << " line events, pane:";
    for (const QString& row : seen.pane)
        *os << "\n  |" << row.toStdString();
}

QByteArray textOnly(const QByteArray& received)
{
    // The program's telnet answers are all three bytes long.
    QByteArray text;
    for (qsizetype i = 0; i < received.size(); ++i) {
        const auto next = i + 2 < received.size() ? std::uint8_t(received.at(i + 1)) : 0;
        if (std::uint8_t(received.at(i)) == 0xff && next >= 251 && next <= 254) {
            i += 2;
            continue;
        }
        text.append(received.at(i));
    }
    return text;
}

class NodeInMainWindow : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        NodeSocketDevice::Timing timing;
        timing.backoffUnit = 20ms; // a "2 s" wait lasts 40 ms here
        // The back-off's clock goes as fast: its minute lasts 1.2 s.
        timing.clock = [elapsed = std::make_shared<QElapsedTimer>()] {
            if (!elapsed->isValid())
                elapsed->start();
            return std::chrono::milliseconds(elapsed->elapsed() * 1000 / 20);
        };
        NodeSocketDevice::setTiming(timing);
    }
    void TearDown() override
    {
        stopWindow();
        MainWindowTest::TearDown();
        NodeSocketDevice::setTiming({});
    }

    // The window started on COM2 = path, with more settings lines.
    TTarvik16main& startOn(const QString& path, const QByteArray& more = {})
    {
        stopWindow();
        writeSettings("[Communications]\nPort=2\n[Ports]\nCOM2=" + path.toLatin1() + "\n" + more);
        TTarvik16main& w = start();
        lineEvents.clear();
        statuses.clear();
        // What the node's device reports of its link.
        QObject::connect(w.ApdComPort1, &TApdComPort::linkChanged, &statusWatch,
                         [this](const LinkReport& report) {
                             statuses << NodeLinkStatus::text(report);
                         });
        w.ApdComPort1->SetOnTriggerData([this](TApdComPort& cp, std::uint16_t handle) {
            lineEvents << window->LineBuffer.bytes();
            window->ApdComPort1TriggerData(cp, handle);
        });
        return w;
    }
    void stopWindow()
    {
        if (window)
            window->ApdComPort1->SetOpen(false);
        window.reset();
    }
    static QString nodePath(const TcpNode& node, const char* scheme = "telnet")
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(node.port());
    }
    void monitor() { window->Monitor1->trigger(); }
    QString status() const { return window->StatusLabel->text(); }

    QStringList lines(const TkxMemo& memo) const
    {
        QStringList out;
        for (qsizetype i = 0; i < memo.LineCount(); ++i)
            out << memo.Line(i);
        return out;
    }
    QStringList paneRows() const
    {
        QStringList rows;
        const CellBuffer& buffer = window->ApdTerminal1->Buffer();
        for (int r = 0; r < buffer.rowsWritten(); ++r)
            rows << TerminalGlyphs::rowText(buffer, r);
        return rows;
    }
    Seen seen() const
    {
        return {lines(*window->kxDXWindow), lines(*window->kxMemoAnnouncements), lineEvents,
                paneRows()};
    }
    // Waits until the operator sees what was expected; the comparison
    // afterwards shows the difference when it never came.
    void expectToSee(const Seen& expected)
    {
        (void)QTest::qWaitFor([&] { return seen() == expected; }, Patience);
        EXPECT_EQ(seen(), expected);
    }
    bool waitFor(const std::function<bool()>& condition)
    {
        return QTest::qWaitFor(condition, Patience);
    }

    QObject statusWatch;
    QStringList statuses;
    QList<QByteArray> lineEvents;
};

// The sample session over a pseudo-terminal, as the program has always seen it.
class SessionOverNetwork : public NodeInMainWindow
{
protected:
    Seen overPty(const QByteArray& bytes)
    {
        Pty pty;
        EXPECT_TRUE(pty.isValid());
        startOn(pty.slavePath());
        monitor();
        EXPECT_EQ(status(), "Monitoring ON");
        pty.send(bytes);
        const auto lineEnds = bytes.count('\r');
        (void)waitFor([&] {
            return lineEvents.size() == lineEnds && paneRows().join("").contains("1417Z cluster >");
        });
        // The last bytes after the last line end come within one gathering.
        QTest::qWait(300);
        const Seen result = seen();
        stopWindow();
        return result;
    }
};

struct NodeKind
{
    const char* name;
    const char* scheme;
    bool telnet;
    bool commands; // telnet commands scattered through the session
    int baud;      // 115200 makes many small pieces
};

// Printed by its name: the bytes of the whole case hold padding never set.
void PrintTo(const NodeKind& kind, std::ostream* os)
{
    *os << kind.name;
}

class SameSession : public SessionOverNetwork, public ::testing::WithParamInterface<NodeKind>
{
};

TEST_P(SameSession, showsWhatTheSameSessionShowsOverAPty)
{
    const NodeKind& kind = GetParam();
    const std::vector<SessionStep> session = sampleSession();
    const Seen expected = overPty(NodeSim::sessionBytes(session));
    ASSERT_GT(expected.dx.size(), 5);

    TcpNodeOptions options;
    options.telnet = kind.telnet;
    options.askCall = false;
    options.baud = kind.baud;
    TcpNode node(kind.commands ? withTelnetCommands(session) : session, options);
    ASSERT_TRUE(node.listen());
    startOn(nodePath(node, kind.scheme));
    monitor();
    expectToSee(expected);
    EXPECT_EQ(status(), "Monitoring ON");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(node.connections(), 1);
}

INSTANTIATE_TEST_SUITE_P(Nodes, SameSession,
                         ::testing::Values(NodeKind{"telnet", "telnet", true, false, 0},
                                           NodeKind{"telnetWithCommandsInSmallPieces", "telnet",
                                                    true, true, 115200},
                                           NodeKind{"plainTcp", "tcp", false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

const QByteArray loginSettings = "[Node COM2]\nCallsign=Q1OPR\nCommands=2\n"
                                 "Command1=set/page 0\nCommand2=sh/dx 3\n";

TEST_F(NodeInMainWindow, answersTheLoginOnceThenSendsTheStartUpCommandsInOrder)
{
    TcpNodeOptions options;
    options.expectedCall = "Q1OPR";
    TcpNode node(sampleSession(), options);
    ASSERT_TRUE(node.listen());
    startOn(nodePath(node), loginSettings);
    monitor();
    ASSERT_TRUE(waitFor([&] {
        return node.sessionFinished() && textOnly(node.received()).endsWith("sh/dx 3\r\n");
    }));
    EXPECT_EQ(node.logins(), QList<QByteArray>{"Q1OPR"});
    EXPECT_EQ(textOnly(node.received()), "Q1OPR\r\nset/page 0\r\nsh/dx 3\r\n");
    // The node's offers were answered once each: echo and suppress-go-ahead
    // taken, window size and terminal type refused.
    QByteArray answers = node.received();
    for (const char* text : {"Q1OPR\r\n", "set/page 0\r\n", "sh/dx 3\r\n"})
        answers.replace(text, "");
    EXPECT_EQ(answers, QByteArray("\xff\xfd\x01\xff\xfd\x03\xff\xfc\x1f\xff\xfc\x18", 12));
    EXPECT_TRUE(waitFor([&] { return paneRows().join('|').contains("Hello Q1OPR"); }));
}

TEST_F(NodeInMainWindow, sendsNoCallsignToANodeThatDoesNotAskForIt)
{
    TcpNodeOptions options;
    options.askCall = false;
    TcpNode node(sampleSession(), options);
    ASSERT_TRUE(node.listen());
    startOn(nodePath(node), loginSettings);
    monitor();
    // The session's own text says "call:" nowhere at its end.
    const auto lineEnds = NodeSim::sessionBytes(sampleSession()).count('\r');
    ASSERT_TRUE(waitFor([&] { return node.sessionFinished() && lineEvents.size() == lineEnds; }));
    QTest::qWait(200);
    EXPECT_EQ(textOnly(node.received()), QByteArray());
}

TEST_F(NodeInMainWindow, droppedConnectionComesBackLogsInAgainAndLosesNoLine)
{
    TcpNodeOptions options;
    options.expectedCall = "Q1OPR";
    options.dropAfterLines = 12;
    const std::vector<SessionStep> session = sampleSession();
    TcpNode node(session, options);
    ASSERT_TRUE(node.listen());
    startOn(nodePath(node), loginSettings);
    monitor();
    ExpectedWindows expected("Q9XQZ de");
    expected.receive(NodeSim::sessionBytes(session));
    const auto expectedDx = [&] {
        QStringList out;
        for (const QByteArray& line : expected.dx.lines())
            out << QString::fromLatin1(line);
        return out;
    }();
    ASSERT_TRUE(waitFor([&] {
        return node.sessionFinished() && lines(*window->kxDXWindow) == expectedDx;
    })) << lines(*window->kxDXWindow).join('\n').toStdString();
    EXPECT_GE(node.connections(), 3);
    EXPECT_EQ(node.logins(), QList<QByteArray>(node.connections(), "Q1OPR"));
    EXPECT_TRUE(statuses.contains(NodeLinkStatus::lostText(2)));
    // Each connection that worked starts the back-off over.
    EXPECT_FALSE(statuses.contains(NodeLinkStatus::lostText(4)));
    EXPECT_TRUE(waitFor([&] { return status() == NodeLinkStatus::backText(); }));
    EXPECT_TRUE(boxes.boxes.empty());
}

// A node the program is logged in to, which then goes away and refuses new
// connections until it listens again.
class NodeGoneAway : public NodeInMainWindow
{
protected:
    void SetUp() override
    {
        NodeInMainWindow::SetUp();
        ASSERT_TRUE(node.listen());
        startOn(nodePath(node), loginSettings);
        monitor();
        ASSERT_TRUE(waitFor([&] { return node.callerLoggedIn(); }));
        node.stopListening();
        node.dropCaller();
    }
    TcpNode node{{}, TcpNodeOptions{}};
};

TEST_F(NodeGoneAway, refusedReconnectsWaitLongerEachTime)
{
    ASSERT_TRUE(waitFor([&] { return statuses.contains(NodeLinkStatus::lostText(8)); }));
    const QStringList since = statuses.mid(statuses.indexOf(NodeLinkStatus::connectedText()) + 1);
    EXPECT_EQ(since.mid(0, 3),
              (QStringList{NodeLinkStatus::lostText(2), NodeLinkStatus::lostText(4),
                           NodeLinkStatus::lostText(8)}));
    EXPECT_TRUE(status().startsWith("Node lost - reconnecting in "));
    // Typed while the node is away: it must not become the next log-in.
    QTest::keyClicks(window->ApdTerminal1, "typed\r");
    ASSERT_TRUE(node.listen());
    EXPECT_TRUE(waitFor([&] { return status() == NodeLinkStatus::backText(); }));
    EXPECT_TRUE(waitFor([&] { return node.logins().size() == 2; }));
    EXPECT_EQ(node.logins(), (QList<QByteArray>{"Q1OPR", "Q1OPR"}));
    EXPECT_FALSE(node.received().contains("typed"));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(NodeInMainWindow, typedTextGoesOutAsTypedWithFfDoubled)
{
    TcpNodeOptions options;
    options.askCall = false;
    TcpNode node({}, options);
    ASSERT_TRUE(node.listen());
    TTarvik16main& w = startOn(nodePath(node));
    monitor();
    ASSERT_TRUE(waitFor([&] { return node.callerLoggedIn(); }));
    QTest::keyClicks(w.ApdTerminal1, QStringLiteral("sh/dx 5\r") + QChar(0xff));
    ASSERT_TRUE(waitFor([&] { return textOnly(node.received()).endsWith("\xff\xff"); }))
        << node.received().toHex().constData();
    EXPECT_EQ(textOnly(node.received()), "sh/dx 5\r\xff\xff");
    // The node's echo shows in the pane.
    EXPECT_TRUE(waitFor([&] { return paneRows().contains("sh/dx 5"); }));
}

TEST_F(NodeGoneAway, monitorWhileWaitingStopsTrying)
{
    ASSERT_TRUE(waitFor([&] { return statuses.contains(NodeLinkStatus::lostText(4)); }));
    monitor();
    EXPECT_EQ(status(), "Monitoring OFF");
    EXPECT_FALSE(window->ApdComPort1->Open());
    ASSERT_TRUE(node.listen());
    // Many times the waits it would have made: nobody calls.
    QTest::qWait(1500);
    EXPECT_EQ(node.connections(), 1);
    EXPECT_EQ(status(), "Monitoring OFF");
    EXPECT_TRUE(boxes.boxes.empty());
}

// A listening socket whose queue is full: a connection to it is never
// answered.
class SilentListener
{
public:
    SilentListener()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_fd, 0) != 0)
            return;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
        m_filler.connectToHost(QHostAddress::LocalHost, port);
        m_filler.waitForConnected(5000);
    }
    ~SilentListener() { ::close(m_fd); }
    std::uint16_t port = 0;

private:
    int m_fd = -1;
    QTcpSocket m_filler;
};

std::uint16_t freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

TEST_F(NodeInMainWindow, firstConnectionFailingShowsHostPortAndReason)
{
    NodeSocketDevice::Timing timing = NodeSocketDevice::timing();
    timing.connectTimeout = 1500ms;
    NodeSocketDevice::setTiming(timing);
    SilentListener silent;
    ASSERT_NE(silent.port, 0);
    const std::uint16_t refused = freePort();
    struct Case
    {
        QString path;
        QString text;
    } cases[] = {
        {"telnet://no-such-node.invalid:7300",
         "Cannot connect to the node no-such-node.invalid port 7300: Host not found."},
        {QStringLiteral("telnet://127.0.0.1:%1").arg(refused),
         QStringLiteral("Cannot connect to the node 127.0.0.1 port %1: Connection refused.")
             .arg(refused)},
        {"telnet://nowhere",
         "telnet://nowhere is not a node address: it takes the form telnet://HOST:PORT or "
         "tcp://HOST:PORT."},
        {"telnet://dxc.example.net:0",
         "The port 0 of the node address telnet://dxc.example.net:0 is out of range: a port "
         "is 1 to 65535."},
        {"telnet://127.0.0.1:65536",
         "The port 65536 of the node address telnet://127.0.0.1:65536 is out of range: a port "
         "is 1 to 65535."},
        {QStringLiteral("tcp://127.0.0.1:%1").arg(silent.port),
         QStringLiteral("Cannot connect to the node 127.0.0.1 port %1: no answer in time.")
             .arg(silent.port)},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        startOn(c.path);
        monitor();
        if (c.path.startsWith("tcp://")) { // it takes a while: the status bar says what goes on
            EXPECT_TRUE(waitFor([&] {
                return status() == QStringLiteral("Connecting to 127.0.0.1:%1").arg(silent.port);
            }));
        }
        ASSERT_TRUE(waitFor([&] { return !boxes.boxes.empty(); })) << c.path.toStdString();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, "Network Node Error");
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(status(), "Monitoring OFF");
        EXPECT_FALSE(window->ApdComPort1->Open());
        // Nothing said the node was reached.
        for (const QString& said : statuses)
            EXPECT_TRUE(said.startsWith("Connecting to 127.0.0.1:") ||
                        said.startsWith("Connecting to no-such-node.invalid:"))
                << said.toStdString();
    }
}

TEST_F(NodeInMainWindow, quietNodeGetsKeepAlivesAndIsLostAfterTheSilence)
{
    NodeSocketDevice::Timing timing = NodeSocketDevice::timing();
    timing.keepAlive = 100ms;
    timing.silence = 1000ms;
    NodeSocketDevice::setTiming(timing);
    TcpNodeOptions options;
    options.askCall = false;
    TcpNode node({}, options);
    ASSERT_TRUE(node.listen());
    startOn(nodePath(node));
    monitor();
    ASSERT_TRUE(waitFor([&] { return statuses.contains(NodeLinkStatus::lostText(2)); }));
    EXPECT_TRUE(waitFor([&] { return node.connections() >= 2; }));
    // Only telnet NOPs and answers reached the node: nothing for its
    // command line.
    const QByteArray received = node.received();
    EXPECT_TRUE(received.contains("\xff\xf1")) << received.toHex().constData();
    EXPECT_EQ(textOnly(QByteArray(received).replace("\xff\xf1", "")), QByteArray());
}

TEST_F(NodeInMainWindow, scrollbackKeepsWhatArrivesAndSendsNoPauseOrResume)
{
    TcpNodeOptions options;
    options.askCall = false;
    TcpNode node({}, options);
    ASSERT_TRUE(node.listen());
    TTarvik16main& w = startOn(nodePath(node));
    w.show();
    monitor();
    ASSERT_TRUE(waitFor([&] { return node.callerLoggedIn(); }));
    node.send("line 1\r\nline 2\r\n");
    ASSERT_TRUE(waitFor([&] { return paneRows().contains("line 2"); }));
    QTest::keyClick(w.ApdTerminal1, Qt::Key_Up);
    ASSERT_TRUE(w.ApdTerminal1->Scrollback());
    const QStringList before = paneRows();
    QByteArray more;
    for (int i = 3; i <= 300; ++i)
        more += "line " + QByteArray::number(i) + "\r\n";
    more += "DX de Q1ABC:     14025.0  Q2XYZ        scrollback marker   1234Z\r\n";
    node.send(more);
    // The list windows go on receiving; the pane keeps the text for later.
    ASSERT_TRUE(waitFor([&] { return w.kxDXWindow->LineCount() == 2; }));
    EXPECT_EQ(paneRows(), before);
    QTest::keyClick(w.ApdTerminal1, Qt::Key_Escape);
    EXPECT_FALSE(w.ApdTerminal1->Scrollback());
    const QStringList after = paneRows();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_LE(after.size(), 200);
    EXPECT_TRUE(after.contains("line 300"));
    EXPECT_TRUE(after.join('|').contains("scrollback marker"));
    EXPECT_FALSE(after.contains("line 50")); // the oldest gave way
    // Nothing but telnet answers reached the node: no XOFF, no XON.
    EXPECT_EQ(textOnly(node.received()), QByteArray());
}

// A node of the test's own on 127.0.0.1: the test says what each caller
// gets and how its connection ends.
class ScriptedNode
{
public:
    ScriptedNode()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* caller = m_server.nextPendingConnection())
                callers.push_back(caller);
        });
    }
    QString path() const
    {
        return QStringLiteral("telnet://127.0.0.1:%1").arg(m_server.serverPort());
    }
    // Ends a caller's connection with a FIN, or with a RST.
    static void end(QTcpSocket* caller, bool reset)
    {
        if (reset) {
            const linger now{1, 0};
            ::setsockopt(int(caller->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            caller->abort();
        } else {
            caller->disconnectFromHost();
        }
    }

    std::vector<QPointer<QTcpSocket>> callers;

private:
    QTcpServer m_server;
};

// The node goes away in the middle of a line: what comes over the next
// connection starts a line of its own, however the connection ended.
TEST_F(NodeInMainWindow, aHalfLineEndsWithTheConnectionThatBroughtIt)
{
    struct Case
    {
        const char* name;
        bool reset;
        QByteArray after; // what the first connection sends after the half line
    } cases[] = {
        {"fin", false, {}},
        {"rst", true, {}},
        {"finInsideATelnetCommand", false, QByteArray("\xff\xfa\x18\x01", 4)},
        {"rstInsideATelnetCommand", true, QByteArray("\xff", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedNode node;
        startOn(node.path());
        monitor();
        ASSERT_TRUE(waitFor([&] { return node.callers.size() == 1; }));
        node.callers[0]->write("DX de Q1ABC: 14025.0 Q9X" + c.after);
        ASSERT_TRUE(waitFor([&] { return window->LineBuffer.bytes().contains("Q9X"); }));
        ScriptedNode::end(node.callers[0], c.reset);
        ASSERT_TRUE(waitFor([&] { return node.callers.size() == 2 && node.callers[1]; }));
        node.callers[1]->write("HALFDX 1200Z\r\nDX de Q1ABC: 14030.0 Q9YYY CQ 1201Z\r\n");
        EXPECT_TRUE(waitFor([&] { return lineEvents.size() == 2; }));
        EXPECT_EQ(lineEvents,
                  (QList<QByteArray>{"HALFDX 1200Z", "\r\nDX de Q1ABC: 14030.0 Q9YYY CQ 1201Z"}));
        EXPECT_EQ(lines(*window->kxDXWindow),
                  (QStringList{"DX Window", "DX de Q1ABC: 14030.0 Q9YYY CQ 1201Z"}));
        EXPECT_TRUE(waitFor([&] { return status() == NodeLinkStatus::backText(); }));
        stopWindow();
    }
}

// A sub-negotiation the node never ends swallows no more than its longest.
TEST_F(NodeInMainWindow, spotsAfterASubNegotiationThatNeverEndsStillArrive)
{
    ScriptedNode node;
    startOn(node.path());
    monitor();
    ASSERT_TRUE(waitFor([&] { return node.callers.size() == 1; }));
    QByteArray bytes("\xff\xfa\x18", 3);
    bytes += QByteArray(2000, 'x');
    QStringList spots{"DX Window"};
    for (int i = 0; i < 50; ++i) {
        const QByteArray spot = "DX de Q1ABC: 14025.0 Q9X" + QByteArray::number(i) + " CQ 1200Z";
        bytes += "\r\n" + spot;
        spots << QString::fromLatin1(spot);
    }
    node.callers[0]->write(bytes + "\r\n");
    EXPECT_TRUE(waitFor([&] { return lines(*window->kxDXWindow) == spots; }))
        << lines(*window->kxDXWindow).size() << " spots";
    EXPECT_EQ(status(), "Monitoring ON");
}

QList<int> lostSeconds(const QStringList& statuses)
{
    QList<int> out;
    for (const QString& said : statuses) {
        for (int s = 1; s <= 120; ++s) {
            if (said == NodeLinkStatus::lostText(s))
                out << s;
        }
    }
    return out;
}

// A node that takes the call and drops it at once (wrong callsign): no
// connection of it is good, so the waits grow, and no more than three
// attempts are made in a minute.
TEST_F(NodeInMainWindow, aNodeThatDropsEveryCallIsCalledLessAndLessOften)
{
    TcpNodeOptions options;
    options.expectedCall = "Q9ZZZ";
    TcpNode node({}, options);
    ASSERT_TRUE(node.listen());
    startOn(nodePath(node), loginSettings);
    monitor();
    ASSERT_TRUE(waitFor([&] { return lostSeconds(statuses).size() >= 4; }))
        << statuses.join('\n').toStdString();
    const QList<int> waits = lostSeconds(statuses);
    EXPECT_EQ(waits.mid(0, 3), (QList<int>{2, 4, 8}));
    // Retries after about 2, 6 and 14 s: the fourth waits longer than its 16
    // s, until a minute after the first.
    EXPECT_GT(waits.at(3), 18);
    EXPECT_LE(waits.at(3), 60);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Only a hand-edited file can hold control characters in the log-in
// entries; such an entry is never sent, and the operator is told which.
TEST_F(NodeInMainWindow, loginEntriesWithControlCharactersAreNotSentAndAreNamed)
{
    const QString refusal = QStringLiteral("The entry %1 of [Node COM2] in the settings file "
                                           "holds a control character; it is not sent to the "
                                           "node.");
    struct Case
    {
        const char* name;
        QByteArray entries;
        QByteArray sent;
        QStringList told;
    } cases[] = {
        {"loneCrInACommand",
         "Callsign=Q1OPR\nCommands=3\nCommand1=set/page 0\rbye\nCommand2=sh/dx 3\n"
         "Command3=\x1b[2J\n",
         "Q1OPR\r\nsh/dx 3\r\n",
         {refusal.arg("Command1"), refusal.arg("Command3")}},
        {"controlInTheCallsign",
         "Callsign=Q1OPR\x7f\nCommands=1\nCommand1=sh/dx 3\n",
         {},
         {refusal.arg("Callsign")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        TcpNodeOptions options;
        TcpNode node(sampleSession(), options);
        ASSERT_TRUE(node.listen());
        startOn(nodePath(node), "[Node COM2]\n" + c.entries);
        monitor();
        ASSERT_TRUE(waitFor([&] { return boxes.boxes.size() == size_t(c.told.size()); }));
        QStringList told;
        for (const ShownBox& box : boxes.boxes)
            told << box.text;
        EXPECT_EQ(told, c.told);
        if (!c.sent.isEmpty()) {
            ASSERT_TRUE(waitFor([&] { return textOnly(node.received()) == c.sent; }));
        }
        ASSERT_TRUE(waitFor([&] { return paneRows().join('|').contains("login:"); }));
        QTest::qWait(100);
        EXPECT_EQ(textOnly(node.received()), c.sent);
        EXPECT_EQ(status(), "Monitoring ON");
        stopWindow();
    }
}

// A node that asks for answers without end and reads none of them: what
// waits to go out to it stays bounded, and the node counts as lost.
TEST_F(NodeInMainWindow, aNodeThatReadsNothingOfItsAnswersIsLost)
{
    ScriptedNode node;
    startOn(node.path());
    monitor();
    ASSERT_TRUE(waitFor([&] { return node.callers.size() == 1; }));
    QTcpSocket* caller = node.callers[0];
    const int small = 4096;
    ::setsockopt(int(caller->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    caller->setReadBufferSize(1); // the node reads no more
    QByteArray toggles;
    for (int i = 0; i < 16 * 1024; ++i)
        toggles += QByteArray("\xff\xfb\x01\xff\xfc\x01", 6); // will echo, won't echo
    for (int round = 0; round < 200 && !statuses.contains(NodeLinkStatus::lostText(2)); ++round) {
        if (caller->bytesToWrite() < toggles.size())
            caller->write(toggles);
        QTest::qWait(5);
    }
    EXPECT_TRUE(statuses.contains(NodeLinkStatus::lostText(2)));
    EXPECT_EQ(boxes.boxes.size(), 0u);
}

} // namespace
