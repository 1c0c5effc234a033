// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address of a cluster node on the network, as a port's device path
// holds it: telnet://HOST:PORT for a node that speaks telnet, tcp://HOST:PORT
// for one that sends plain text. HOST is a host name, an IPv4 address or an
// IPv6 address in brackets ([2001:db8::7]); PORT is 1 to 65535. The scheme is
// read without regard to case.

#include <QString>
#include <cstdint>
#include <optional>

struct NodeAddress
{
    enum class Kind { Telnet, Tcp };
    Kind kind = Kind::Telnet;
    QString host; // without brackets
    std::uint16_t port = 0;

    // The address in the form parse() reads.
    QString toString() const;
    // HOST:PORT, with brackets around an IPv6 address.
    QString hostAndPort() const;

    static std::optional<NodeAddress> parse(const QString& path);
    // Why path is no node address, in words for the operator (a port out of
    // range is told as such); empty when it is one.
    static QString problem(const QString& path);
    // Whether a device path names a network node rather than a device (it
    // begins with telnet:// or tcp://), well-formed or not.
    static bool isNodePath(const QString& path);
    // The paths' beginnings, telnet:// and tcp://.
    static QString telnetPrefix();
    static QString tcpPrefix();
};
