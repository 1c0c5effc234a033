// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The log-in of a network node. With a callsign set, the node's log-in prompt
// is answered once per connection: the prompt is the text at the very end of
// what the node has sent so far, ending in "login:", "call:", "callsign:" or
// "Please enter your call" (case and trailing blanks aside), seen within the
// first 30 seconds of the connection. The answer is the callsign on a line of
// its own, followed by the start-up commands, one line each. Text that only
// contains a prompt word somewhere in the middle is no prompt.
//
// Only printable text goes out: a callsign or command holding a control
// character (a lone CR would end the line early and make the rest another
// command) is never sent.

#include <QByteArray>
#include <QList>
#include <chrono>

struct NodeLogin
{
    QByteArray callsign;
    QList<QByteArray> commands; // sent after the callsign, in this order
};

// Whether text may go to the node as one line: it holds no control
// character (bytes 0 to 31 and 127); bytes from 128 up (UTF-8, Latin-1) may.
bool isSendableLine(const QByteArray& text);

class LoginWatcher
{
public:
    static constexpr std::chrono::milliseconds PromptWindow{30000};

    explicit LoginWatcher(NodeLogin login = {});

    // A new connection began at nowMs (milliseconds on any steady clock).
    void connected(qint64 nowMs);
    // Text received at nowMs; gives the bytes to send to the node (empty
    // when nothing is to be sent).
    QByteArray received(const QByteArray& text, qint64 nowMs);

    bool answered() const { return m_answered; }

private:
    NodeLogin m_login;
    QByteArray m_tail; // the end of what the node sent
    qint64 m_connectedAt = 0;
    bool m_answered = false;
};
