// SPDX-License-Identifier: GPL-3.0-or-later
#include "NodeAddress.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Checks how node paths are parsed, how refusals are worded and how node paths are told from
// device paths. The table of AddressCase rows drives the parsing test, where kind, host and port
// count only in rows marked valid. Each accepted address is also written out and parsed again, so
// toString() and parse() must agree on the host.
struct AddressCase
{
    QString path;
    bool valid;
    NodeAddress::Kind kind;
    QString host;
    std::uint16_t port;
};

TEST(NodeAddress, readsTelnetAndTcpAddressesAndRefusesMalformedOnes)
{
    using K = NodeAddress::Kind;
    // The rows cover both ends of the port range: 65535 passes, while 0 and 65536 are refused. An
    // IPv6 host needs brackets, since in 2001:db8::7:7300 the last group could be address or port;
    // the host is kept without them.
    const AddressCase cases[] = {
        {"telnet://dxc.example.net:7300", true, K::Telnet, "dxc.example.net", 7300},
        {"TELNET://dxc.example.net:23", true, K::Telnet, "dxc.example.net", 23},
        {"tcp://192.0.2.7:8000", true, K::Tcp, "192.0.2.7", 8000},
        {"telnet://[2001:db8::7]:7373", true, K::Telnet, "2001:db8::7", 7373},
        {"telnet://[::1]:7300/", true, K::Telnet, "::1", 7300},
        {" telnet://node:65535 ", true, K::Telnet, "node", 65535},
        {"telnet://node", false, {}, {}, 0},
        {"telnet://node:", false, {}, {}, 0},
        {"telnet://:7300", false, {}, {}, 0},
        {"telnet://node:0", false, {}, {}, 0},
        {"telnet://node:65536", false, {}, {}, 0},
        {"telnet://node:73a0", false, {}, {}, 0},
        {"telnet://2001:db8::7:7300", false, {}, {}, 0},
        {"telnet://[2001:db8::7]7300", false, {}, {}, 0},
        {"telnet://[not-ip]:7300", false, {}, {}, 0},
        {"telnet://bad host:7300", false, {}, {}, 0},
        {"ssh://node:22", false, {}, {}, 0},
        {"/dev/ttyUSB0", false, {}, {}, 0},
    };
    for (const AddressCase& c : cases) {
        const auto address = NodeAddress::parse(c.path);
        ASSERT_EQ(address.has_value(), c.valid) << c.path.toStdString();
        if (!address)
            continue;
        EXPECT_EQ(address->kind, c.kind) << c.path.toStdString();
        EXPECT_EQ(address->host, c.host) << c.path.toStdString();
        EXPECT_EQ(address->port, c.port) << c.path.toStdString();
        // Written back, it reads the same.
        const auto again = NodeAddress::parse(address->toString());
        // This must stop the test, because the next line dereferences the result.
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->host, c.host);
    }
}

TEST(NodeAddress, saysWhyAPathIsNoNodeAddress)
{
    const QString form = QStringLiteral("%1 is not a node address: it takes the form "
                                        "telnet://HOST:PORT or tcp://HOST:PORT.");
    const QString range = QStringLiteral("The port %1 of the node address %2 is out of range: "
                                         "a port is 1 to 65535.");
    const struct
    {
        QString path;
        QString problem;
    } cases[] = {
        {"telnet://node:7300", {}},
        {"telnet://node:0", range.arg("0", "telnet://node:0")},
        {"tcp://node:65536", range.arg("65536", "tcp://node:65536")},
        {"telnet://[::1]:99999999", range.arg("99999999", "telnet://[::1]:99999999")},
        {"telnet://node:73a0", form.arg("telnet://node:73a0")},
        {"telnet://node:", form.arg("telnet://node:")},
        {"telnet://bad host:0", form.arg("telnet://bad host:0")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NodeAddress::problem(c.path), c.problem) << c.path.toStdString();
}

TEST(NodeAddress, tellsNodePathsFromDevicePaths)
{
    EXPECT_TRUE(NodeAddress::isNodePath("telnet://x:1"));
    // The scheme decides, in either case of letters; a path without a port still counts as a node
    // path even though parse() refuses such a path.
    EXPECT_TRUE(NodeAddress::isNodePath("Tcp://anything"));
    EXPECT_FALSE(NodeAddress::isNodePath("/dev/ttyS0"));
    EXPECT_FALSE(NodeAddress::isNodePath(""));
    // The brackets dropped from the stored host come back here, keeping the port distinct.
    EXPECT_EQ(NodeAddress::parse("telnet://[::1]:7300")->hostAndPort(), "[::1]:7300");
}

} // namespace
