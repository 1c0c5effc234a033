// The sample session of the simulated node, sent through a pseudo-terminal to
// the real main window: the two windows end up with exactly the lines the
// rules select, in order, each once, under their initial lines.
#include "MainWindowFixture.h"

#include "ComPort.h"
#include "ComPortNames.h"
#include "Kxmemo16.h"
#include "LineRouter.h"
#include "NodeSession.h"
#include "Pty.h"
#include "SpotList.h"

#include <QFile>
#include <QTest>

namespace {

// What each window must show: the session split at every carriage return,
// each line routed by the rules, equal lines (a to z folded) kept once.
struct Expected
{
    QStringList dx{QStringLiteral("DX Window")};
    QStringList announcements{QStringLiteral("Announcement Window")};
};

void addOnce(QStringList& lines, const QByteArray& text)
{
    for (const QString& line : lines)
        if (SpotList::foldCase(line.toLatin1()) == SpotList::foldCase(text))
            return;
    lines << QString::fromLatin1(text);
}

Expected expectedFor(const QByteArray& session, const QByteArray& trigger)
{
    Expected e;
    QByteArray gathered;
    for (const char c : session) {
        if (c == '\r') {
            const LineRouter::Route r = LineRouter::route(gathered.left(255), trigger);
            const QByteArray text = LineRouter::TrimLine(r.cut);
            if (r.window == LineRouter::Window::DX)
                addOnce(e.dx, text);
            else if (r.window == LineRouter::Window::Announcements)
                addOnce(e.announcements, text);
            gathered = "\r";
        } else {
            gathered.append(c);
        }
    }
    return e;
}

QByteArray sampleSession()
{
    QFile file(QStringLiteral(T16_SAMPLE_SESSION));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return NodeSim::sessionBytes(NodeSim::parseSession(file.readAll()));
}

using RoutingEndToEnd = MainWindowTest;

TEST_F(RoutingEndToEnd, sampleSessionFillsBothWindowsWithTheSelectedLines)
{
    Pty pty;
    ASSERT_TRUE(pty.isValid());
    writeSettings("[Ports]\nCOM1=" + pty.slavePath().toLocal8Bit() + "\n");
    TTarvik16main& w = start();
    w.Monitor1->trigger();
    ASSERT_TRUE(w.ApdComPort1->Open());

    const QByteArray session = sampleSession();
    ASSERT_FALSE(session.isEmpty());
    const Expected expected = expectedFor(session, w.UserTriggerString.bytes());
    ASSERT_GT(expected.dx.size(), 5);
    ASSERT_GT(expected.announcements.size(), 5);

    // Twice: the second time every line is a duplicate and nothing changes.
    pty.send(session);
    pty.send(session);
    QTRY_COMPARE_WITH_TIMEOUT(windowLines(*w.kxDXWindow), expected.dx, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(windowLines(*w.kxMemoAnnouncements), expected.announcements, 10000);
    QTest::qWait(100);
    EXPECT_EQ(windowLines(*w.kxDXWindow), expected.dx);
    EXPECT_EQ(windowLines(*w.kxMemoAnnouncements), expected.announcements);
    EXPECT_TRUE(boxes.boxes.empty());

    w.ApdComPort1->SetOpen(false);
    ComPortNames::setMappings({});
}

} // namespace
