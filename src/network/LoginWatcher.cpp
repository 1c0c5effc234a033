// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginWatcher.h"

#include "AsciiCase.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Answers a node's log-in prompt by matching the end of a rolling tail of its text. The
// constructor drops what may not be sent, connected() starts a fresh tail and time window, and
// received() returns the answer once. The 64 bytes kept hold the longest prompt (22) with up to 42
// trailing blanks.
constexpr qsizetype TailLength = 64;

const std::array<QByteArray, 4> prompts = {QByteArrayLiteral("LOGIN:"), QByteArrayLiteral("CALL:"),
                                           QByteArrayLiteral("CALLSIGN:"),
                                           QByteArrayLiteral("PLEASE ENTER YOUR CALL")};

// A line end is not stripped, so a prompt word that closes a finished line does not match.
bool endsWithPrompt(QByteArray tail)
{
    while (!tail.isEmpty() && (tail.back() == ' ' || tail.back() == '\t'))
        tail.chop(1);
    tail = AsciiCase::fold(tail);
    for (const QByteArray& prompt : prompts) {
        if (tail.endsWith(prompt))
            return true;
    }
    return false;
}

} // namespace

bool isSendableLine(const QByteArray& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 128 up would be negative and count as control
        // characters.
        const auto b = std::uint8_t(c);
        return b < 0x20 || b == 0x7f;
    });
}

LoginWatcher::LoginWatcher(NodeLogin login) : m_login(std::move(login))
{
    if (!isSendableLine(m_login.callsign))
        m_login.callsign.clear();
    m_login.commands.removeIf([](const QByteArray& command) { return !isSendableLine(command); });
}

void LoginWatcher::connected(qint64 nowMs)
{
    m_connectedAt = nowMs;
    m_answered = false;
    m_tail.clear();
}

QByteArray LoginWatcher::received(const QByteArray& text, qint64 nowMs)
{
    if (m_answered || m_login.callsign.isEmpty() || text.isEmpty())
        return {};
    if (nowMs - m_connectedAt > PromptWindow.count())
        return {};
    // Text is joined across calls, so "log" followed by "in: " still matches.
    m_tail.append(text);
    if (m_tail.size() > TailLength)
        m_tail.remove(0, m_tail.size() - TailLength);
    if (!endsWithPrompt(m_tail))
        return {};
    m_answered = true;
    QByteArray out = m_login.callsign + "\r\n";
    for (const QByteArray& command : m_login.commands)
        out += command + "\r\n";
    return out;
}
