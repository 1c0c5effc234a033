// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelnetCodec.h"

namespace Telnet {

// Filters a telnet byte stream one byte at a time. decode() runs a state machine whose position is
// kept in members, so a command cut off at the end of one buffer resumes in the next call. Option
// requests go to option(), which records what is agreed or refused and queues a three-byte answer
// through reply(). Nothing is sent from here: the caller has to fetch the queue with
// takeReplies(). escapeTyped() keeps no state and serves the opposite direction.
QByteArray escapeTyped(const QByteArray& typed)
{
    QByteArray out;
    out.reserve(typed.size());
    for (const char c : typed) {
        out.append(c);
        if (std::uint8_t(c) == IAC)
            out.append(c);
    }
    return out;
}

QByteArray Decoder::decode(const QByteArray& received)
{
    QByteArray text;
    text.reserve(received.size());
    for (const char ch : received) {
        const auto b = std::uint8_t(ch);
        switch (m_state) {
        case State::Data:
            if (b == IAC) {
                m_state = State::Iac;
            } else if (b == 0 && m_afterCr) {
                m_afterCr = false; // the NUL of CR NUL
            } else {
                text.append(ch);
                // The flag covers just the next data byte: CR NUL NUL delivers the CR and the
                // second NUL.
                m_afterCr = b == '\r';
            }
            break;
        case State::Iac:
            if (b == IAC) {
                text.append(ch);
                m_afterCr = false;
                m_state = State::Data;
            } else if (b >= WILL) {
                // The verbs are 251 to 254 and 255 was handled above, so the range test catches
                // exactly these four. The verb is stored because its option byte may arrive in a
                // later buffer.
                m_verb = b;
                m_state = State::Option;
            } else if (b == SB) {
                m_state = State::Sub;
                m_subBytes = 0;
            } else {
                m_state = State::Data; // a command without an argument
            }
            break;
        case State::Option:
            option(m_verb, b);
            m_state = State::Data;
            break;
        case State::Sub:
            ++m_subBytes;
            if (b == IAC)
                m_state = State::SubIac;
            else if (m_subBytes >= MostSubBytes)
                m_state = State::Data; // given up
            break;
        case State::SubIac:
            // IAC SE ends it; IAC IAC is a data byte of it; anything else
            // after IAC is taken as part of it too.
            ++m_subBytes;
            // An IAC as byte 512 still leads here, so the limit is tested again and byte 513 ends
            // the skipping at the latest.
            if (b == SE || m_subBytes >= MostSubBytes)
                m_state = State::Data;
            else
                m_state = State::Sub;
            break;
        }
    }
    return text;
}

QByteArray Decoder::takeReplies()
{
    QByteArray out;
    out.swap(m_replies);
    return out;
}

void Decoder::reset()
{
    *this = Decoder();
}

void Decoder::reply(std::uint8_t verb, std::uint8_t opt)
{
    m_replies.append(char(IAC));
    m_replies.append(char(verb));
    m_replies.append(char(opt));
}

void Decoder::option(std::uint8_t verb, std::uint8_t opt)
{
    switch (verb) {
    case WILL: // the node offers to do opt
        if (m_his[opt])
            return;
        if (opt == OptEcho || opt == OptSuppressGoAhead) {
            m_his[opt] = true;
            reply(DO, opt);
        } else if (!m_refusedHis[opt]) {
            m_refusedHis[opt] = true;
            reply(DONT, opt);
        }
        return;
    case WONT:
        // The flag is cleared along with the answer, so a repeated WONT finds it false and stays
        // unanswered.
        if (m_his[opt]) {
            m_his[opt] = false;
            reply(DONT, opt);
        }
        return;
    case DO: // the node asks the program to do opt
        if (m_ours[opt])
            return;
        if (opt == OptSuppressGoAhead) {
            m_ours[opt] = true;
            reply(WILL, opt);
        } else if (!m_refusedOurs[opt]) {
            m_refusedOurs[opt] = true;
            reply(WONT, opt);
        }
        return;
    case DONT:
        if (m_ours[opt]) {
            m_ours[opt] = false;
            reply(WONT, opt);
        }
        return;
    default:
        return;
    }
}

} // namespace Telnet
