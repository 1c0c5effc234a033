// SPDX-License-Identifier: GPL-3.0-or-later
// The sample session of the simulated node, sent through a pseudo-terminal to
// the real main window: the two windows end up with exactly the lines the
// rules select (the list checked by hand), in order, each once, under their
// initial lines. The windows model of the other tests must agree with it.
#include "MainWindowFixture.h"
#include "TryMacros.h"

#include "ComPort.h"
#include "ComPortNames.h"
#include "Kxmemo16.h"
#include "ExpectedWindows.h"
#include "NodeSession.h"
#include "Pty.h"
#include "WindowsModel.h"

#include <QFile>
#include <QTest>

namespace {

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
    const QStringList dx = SampleSession::expectedDxWindow();
    const QStringList announcements = SampleSession::expectedAnnouncementWindow();

    // Twice: the second time every line is a duplicate and nothing changes.
    pty.send(session);
    pty.send(session);
    QTRY_COMPARE_WITH_TIMEOUT(windowLines(*w.kxDXWindow), dx, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(windowLines(*w.kxMemoAnnouncements), announcements, 10000);
    QTest::qWait(100);
    EXPECT_EQ(windowLines(*w.kxDXWindow), dx);
    EXPECT_EQ(windowLines(*w.kxMemoAnnouncements), announcements);
    EXPECT_TRUE(boxes.boxes.empty());

    w.ApdComPort1->SetOpen(false);
}

QStringList textsOf(const QList<QByteArray>& lines)
{
    QStringList texts;
    for (const QByteArray& line : lines)
        texts << QString::fromLatin1(line);
    return texts;
}

// The model the soak test and the benchmarks check against gives the lines
// found by hand, whatever the pieces the bytes come in.
TEST(WindowsModel, agreesWithTheHandCheckedSampleSession)
{
    const QByteArray session = sampleSession();
    ASSERT_FALSE(session.isEmpty());
    for (const qsizetype piece : {qsizetype(1), qsizetype(13), session.size()}) {
        ExpectedWindows model("Q9XQZ de");
        for (qsizetype at = 0; at < session.size(); at += piece)
            model.receive(QByteArrayView(session).sliced(at, std::min(piece, session.size() - at)));
        model.receive(session); // a repeat changes nothing
        EXPECT_EQ(textsOf(model.dx.lines()), SampleSession::expectedDxWindow()) << piece;
        EXPECT_EQ(textsOf(model.announcements.lines()), SampleSession::expectedAnnouncementWindow())
            << piece;
    }
}

} // namespace
