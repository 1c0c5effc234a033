// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The telnet layer of a network node: what the node sends is split into the
// text the program shows and the commands it answers; what the operator types
// is made safe for the node.
//
// Received bytes:
//  - IAC IAC is one data byte 0xFF;
//  - IAC WILL/WONT/DO/DONT x is an option request: it is answered (see below)
//    and never delivered;
//  - IAC SB ... IAC SE, a sub-negotiation, is dropped whole (an IAC IAC inside
//    it belongs to it). One that goes on past MostSubBytes bytes after the
//    SB (what a node means to say in one is far shorter) is given up: those
//    bytes are dropped, and what follows is read as text and commands again;
//  - IAC and any other byte (NOP, GA, AYT, ...) is dropped;
//  - the NUL of CR NUL is dropped, so the CR ends a line as a bare CR does;
//    CR LF stays as it is;
//  - every other byte is delivered, in order. A command split across two
//    reads is put together again.
//
// Options: the node may suppress go-ahead (3) and echo (1) what the operator
// types; the program suppresses go-ahead on its side too. Everything else is
// refused. A request that asks for the state already in force is not
// answered, and each option is refused at most once per direction, so two
// ends can never answer each other forever.

#include <QByteArray>
#include <array>
#include <cstdint>

namespace Telnet {

constexpr std::uint8_t IAC = 255;
constexpr std::uint8_t DONT = 254;
constexpr std::uint8_t DO = 253;
constexpr std::uint8_t WONT = 252;
constexpr std::uint8_t WILL = 251;
constexpr std::uint8_t SB = 250;
constexpr std::uint8_t SE = 240;
constexpr std::uint8_t NOP = 241;
constexpr std::uint8_t OptEcho = 1;
constexpr std::uint8_t OptSuppressGoAhead = 3;

// Typed bytes as they go to a telnet node: 0xFF doubled.
QByteArray escapeTyped(const QByteArray& typed);

class Decoder
{
public:
    // Takes received bytes; gives the text bytes among them.
    QByteArray decode(const QByteArray& received);
    // The answers to option requests decoded so far, to be sent to the node.
    QByteArray takeReplies();

    // Whether the node has agreed to echo what the operator types.
    bool nodeEchoes() const { return m_his[OptEcho]; }

    // The longest sub-negotiation read as one, counted from the byte after SB.
    static constexpr int MostSubBytes = 512;

    // Forgets every agreement and any command or sub-negotiation left
    // unfinished: a new connection.
    void reset();

private:
    enum class State { Data, Iac, Option, Sub, SubIac };
    void option(std::uint8_t verb, std::uint8_t opt);
    void reply(std::uint8_t verb, std::uint8_t opt);

    State m_state = State::Data;
    std::uint8_t m_verb = 0;
    int m_subBytes = 0; // bytes of the sub-negotiation so far
    bool m_afterCr = false;
    std::array<bool, 256> m_his{};  // options the node does
    std::array<bool, 256> m_ours{}; // options the program does
    std::array<bool, 256> m_refusedHis{};
    std::array<bool, 256> m_refusedOurs{};
    QByteArray m_replies;
};

} // namespace Telnet
