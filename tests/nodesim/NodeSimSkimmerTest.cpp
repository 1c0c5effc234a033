// SPDX-License-Identifier: GPL-3.0-or-later
// nodesim --skimmer as the program meets it: a skimmer feed on a
// pseudo-terminal, and on 127.0.0.1 behind the node's telnet log-in.
#include "ComPort.h"
#include "ComPortNames.h"
#include "NodeSimProcess.h"
#include "QtPrinters.h"
#include "SpotReport.h"
#include "TryMacros.h"

#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// nodesim as a skimmer feed of 100 spots a second, with the options given.
class SkimmerFeedProcess : public NodeSimProcess
{
public:
    explicit SkimmerFeedProcess(const QStringList& arguments)
        : NodeSimProcess(QStringLiteral(T16_NODESIM),
                         QStringList{"--skimmer", "--rate", "100"} + arguments)
    {
    }
};

// The complete lines of bytes, from the first spot on: each must read as a
// skimmer's spot, ended by CR LF.
void expectSkimmerSpots(const QByteArray& bytes)
{
    const qsizetype from = bytes.indexOf("DX de ");
    ASSERT_GE(from, 0) << bytes.left(300).constData();
    QList<QByteArray> lines = bytes.mid(from).split('\n');
    lines.removeLast(); // not ended yet
    ASSERT_GE(lines.size(), 20);
    for (const QByteArray& line : lines) {
        ASSERT_TRUE(line.endsWith('\r')) << line.constData();
        const auto spot = SpotReader::read(line);
        ASSERT_TRUE(spot.has_value()) << line.constData();
        EXPECT_TRUE(spot->spotter.endsWith("-#")) << line.constData();
        EXPECT_TRUE((SpotReport{*spot, 6, SourceKind::Node, {}}.fromSkimmer()));
    }
}

TEST(NodeSimSkimmer, feedsSkimmerSpotsOnThePseudoTerminal)
{
    SkimmerFeedProcess feed({});
    ASSERT_TRUE(feed.address.startsWith("/dev/")) << feed.address.toStdString();
    ComPortNames names;
    names.setMappings({{1, feed.address}});
    TApdComPort port;
    port.SetPortNames(&names);
    port.SetComNumber(1);
    QByteArray received;
    port.AddDataTrigger("\r", true);
    port.SetOnTriggerAvail([&received](TApdComPort& cp, std::uint16_t count) {
        for (int i = 0; i < count; ++i)
            received.append(cp.GetChar());
    });
    port.SetOpen(true);
    QTRY_VERIFY_WITH_TIMEOUT(received.count('\n') > 30, 20000);
    port.SetOpen(false);
    expectSkimmerSpots(received);
}

TEST(NodeSimSkimmer, feedsSkimmerSpotsOverTelnetAfterTheNodesLogIn)
{
    SkimmerFeedProcess feed({"--listen", "0", "--call", "Q1OPR"});
    ASSERT_TRUE(feed.address.startsWith("127.0.0.1:")) << feed.address.toStdString();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, feed.address.section(':', 1).toUShort());
    ASSERT_TRUE(socket.waitForConnected(5000));
    QByteArray bytes;
    QTRY_VERIFY_WITH_TIMEOUT((bytes += socket.readAll()).endsWith("login: "), 10000);
    // The node's offers first: echo, suppress go-ahead, window size, terminal type.
    EXPECT_TRUE(
        bytes.startsWith(QByteArray("\xff\xfb\x01\xff\xfb\x03\xff\xfd\x1f\xff\xfd\x18", 12)));
    EXPECT_FALSE(bytes.contains("DX de ")) << "nothing before the log-in";
    socket.write("Q1OPR\r\n");
    QTRY_VERIFY_WITH_TIMEOUT((bytes += socket.readAll()).count("DX de ") > 30, 20000);
    EXPECT_TRUE(bytes.contains("Hello Q1OPR, this is Q9DXC-1\r\n"));
    EXPECT_FALSE(bytes.contains(QByteArray("\r\0", 2))) << "every CR has its LF";
    expectSkimmerSpots(bytes);
}

} // namespace
