// SPDX-License-Identifier: GPL-3.0-or-later
// nodesim started as a node on the network: it prints where it listens,
// negotiates, asks for a call, refuses an unknown one and plays the session
// to a known one.
#include "NodeSimProcess.h"
#include "QtPrinters.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// nodesim listening on a port of the system's choice, playing the sample
// session as fast as it is read.
class NodeSimListening : public NodeSimProcess
{
public:
    explicit NodeSimListening(const QStringList& arguments)
        : NodeSimProcess(QStringLiteral(T16_NODESIM),
                         QStringList{"--listen", "0", "--fast", "--session",
                                     QStringLiteral(T16_NODESIM_SAMPLE_SESSION)} +
                             arguments)
    {
    }
};

// Reads from the socket until the text ends with `end` or the time is up.
QByteArray readUntil(QTcpSocket& socket, const QByteArray& end)
{
    QByteArray bytes;
    for (int i = 0; i < 100 && !bytes.endsWith(end); ++i) {
        socket.waitForReadyRead(100);
        bytes += socket.readAll();
    }
    return bytes;
}

TEST(NodeSimListen, asksForTheCallAndLetsInOnlyTheOneGiven)
{
    NodeSimListening node({"--call", "Q1OPR"});
    ASSERT_TRUE(node.address.startsWith("127.0.0.1:")) << node.address.toStdString();
    const quint16 port = node.address.section(':', 1).toUShort();

    struct Case
    {
        QByteArray call;
        QByteArray expectedEnd;
    } cases[] = {
        {"Q9ZZZ", "Sorry, Q9ZZZ is not a known call.\r\n"},
        {"q1opr", "1417Z cluster >\r\n"},
    };
    for (const Case& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(socket.waitForConnected(5000));
        const QByteArray greeting = readUntil(socket, "login: ");
        // Offers echo and suppress-go-ahead, asks for window size and terminal type.
        EXPECT_TRUE(greeting.startsWith(
            QByteArray("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x1f\xff\xfd\x18", 12)));
        EXPECT_TRUE(greeting.endsWith("login: "));
        socket.write(c.call + "\r\n");
        const QByteArray answer = readUntil(socket, c.expectedEnd);
        EXPECT_TRUE(answer.endsWith(c.expectedEnd)) << answer.right(200).constData();
        if (c.call == "q1opr") {
            EXPECT_TRUE(answer.contains("Hello q1opr"));
            EXPECT_TRUE(
                answer.contains(QByteArray("To ALL de Q7ZZZ: Contest starts at 1500Z, please "
                                           "keep 14.080 clear\r\0",
                                           68)))
                << "a bare CR goes as CR NUL";
        }
    }
}

// The telnet demo behaves like the serial one: every pass after the first
// brings spots not seen before, the common commands are answered between two
// session lines, and bye ends the connection as a real node does.
TEST(NodeSimListen, loopsWithFreshSpotsAnswersCommandsAndHangsUpAfterBye)
{
    NodeSimListening node({"--loop", "--no-login"});
    ASSERT_TRUE(node.address.startsWith("127.0.0.1:")) << node.address.toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, node.address.section(':', 1).toUShort());
    ASSERT_TRUE(socket.waitForConnected(5000));

    const QByteArray passEnd = "1417Z cluster >\r\n";
    QByteArray bytes;
    for (int i = 0; i < 100 && bytes.count(passEnd) < 2; ++i) {
        socket.waitForReadyRead(100);
        bytes += socket.readAll();
    }
    ASSERT_GE(bytes.count(passEnd), 2);
    const qsizetype firstEnd = bytes.indexOf(passEnd) + passEnd.size();
    const QByteArray firstPass = bytes.left(firstEnd);
    const QByteArray secondPass = bytes.mid(firstEnd, bytes.indexOf(passEnd, firstEnd) - firstEnd);
    QList<QByteArray> newSpots;
    for (const QByteArray& line : secondPass.split('\n'))
        if (line.startsWith("DX de ") && !firstPass.contains(line))
            newSpots << line;
    EXPECT_FALSE(newSpots.isEmpty()) << secondPass.constData();

    // The session goes on meanwhile: the echo and the answer come between
    // two of its lines. One store for every read: what came after one answer
    // (the line end before the next echo, the echo itself) is where the next
    // look starts.
    QByteArray in = bytes.right(4096);
    const auto readAfter = [&socket, &in](const QByteArray& from, const QByteArray& to) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            const qsizetype at = in.indexOf(from);
            const qsizetype end = at < 0 ? -1 : in.indexOf(to, at + from.size());
            if (end >= 0) {
                const QByteArray found = in.mid(at + from.size(), end + to.size() - at - from.size());
                in.remove(0, end + to.size() - 1); // the line end stays before what follows
                return found;
            }
            if (at < 0 && in.size() > 4096)
                in.remove(0, in.size() - 4096); // the session before the echo
            socket.waitForReadyRead(100);
            in += socket.readAll();
        }
        return QByteArray();
    };
    socket.write("sh/dx 1\r");
    const QByteArray answer = readAfter("\nsh/dx 1\r\n", "cluster >\r\n");
    const QList<QByteArray> lines = answer.split('\n');
    ASSERT_EQ(lines.size(), 3) << answer.constData(); // a spot, the prompt, nothing after
    EXPECT_TRUE(lines.at(0).startsWith(" ") && lines.at(0).endsWith(">\r")) << answer.constData();
    EXPECT_TRUE(lines.at(1).startsWith("Q1OPR de Q9DXC-1 ")) << answer.constData();

    socket.write("bye\r");
    const QByteArray farewell = readAfter("\nbye\r\n", "*** DISCONNECTED from Q9DXC-1\r\n");
    EXPECT_TRUE(farewell.startsWith("73 de Q9DXC-1")) << farewell.constData();
    EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState ||
                socket.waitForDisconnected(5000));
}

} // namespace
