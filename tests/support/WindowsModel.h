// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two list windows must show after the bytes a node sent, worked
// out from the rules themselves (and not with the program's router, so that
// a routing fault shows): the bytes split at every carriage return, the
// first 255 characters of each line gathered (after the first line they start
// with the carriage return before them), each line routed and trimmed; each
// window holds at most 255 lines, drops the oldest first and refuses a line
// equal to one it shows (a to z read as A to Z). The soak test, the routing
// test and the benchmarks check the real windows against it.

#include "AsciiCase.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

// One list window.
class WindowModel
{
public:
    static constexpr qsizetype Rows = 255;

    // EverySelected also keeps every line the rules ever wrote to the window,
    // folded; that set grows with the stream.
    enum class Remember { Shown, EverySelected };

    WindowModel(const QByteArray& initialLine, Remember remember) : m_remember(remember)
    {
        add(initialLine);
    }

    void add(const QByteArray& text)
    {
        QByteArray folded = AsciiCase::fold(text);
        if (m_remember == Remember::EverySelected)
            m_selected.insert(folded);
        if (m_shown.contains(folded))
            return;
        if (m_lines.size() >= Rows) {
            const auto it = m_shown.find(AsciiCase::fold(m_lines.front()));
            if (--it.value() == 0)
                m_shown.erase(it);
            m_lines.removeFirst();
        }
        m_lines.append(text);
        ++m_shown[std::move(folded)];
    }

    const QList<QByteArray>& lines() const { return m_lines; }
    // Empty unless made with Remember::EverySelected.
    const QSet<QByteArray>& selected() const { return m_selected; }

private:
    Remember m_remember;
    QList<QByteArray> m_lines;
    QHash<QByteArray, int> m_shown; // folded text -> how many shown lines have it
    QSet<QByteArray> m_selected;
};

// Where the rules send one gathered line: the markers in their order, the
// first one found decides; talk markers take the 8 characters before them
// along (from the line's first character at most); the operator's trigger
// comes last and an empty one is never found. The window gets the text from
// there on, with codes 0 to 32 trimmed from both ends.
struct RuleRoute
{
    enum class Window { None, DX, Announcements } window = Window::None;
    QByteArray text;

    static RuleRoute of(const QByteArray& line, const QByteArray& trigger)
    {
        struct Marker
        {
            QByteArray text;
            qsizetype before;
            Window window;
        };
        const Marker markers[] = {
            {"DX de", 0, Window::DX},          {"ALL de", 0, Window::Announcements},
            {"LOCAL de", 0, Window::Announcements}, {"says:", 8, Window::Announcements},
            {"shouts:", 8, Window::Announcements},  {"WWV de", 0, Window::Announcements},
            {trigger, 0, Window::Announcements},
        };
        for (const Marker& m : markers) {
            if (m.text.isEmpty())
                continue;
            const qsizetype at = line.indexOf(m.text);
            if (at < 0)
                continue;
            QByteArray cut = line.mid(std::max<qsizetype>(0, at - m.before));
            while (!cut.isEmpty() && static_cast<unsigned char>(cut.front()) <= 32)
                cut.remove(0, 1);
            while (!cut.isEmpty() && static_cast<unsigned char>(cut.back()) <= 32)
                cut.chop(1);
            return {m.window, cut};
        }
        return {};
    }
};

// Both windows after the bytes received so far.
class ExpectedWindows
{
public:
    explicit ExpectedWindows(const QByteArray& userTrigger,
                             WindowModel::Remember remember = WindowModel::Remember::Shown)
        : dx("DX Window", remember), announcements("Announcement Window", remember),
          m_trigger(userTrigger)
    {
    }

    // Bytes as the port received them, in pieces of any size.
    void receive(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            if (c != '\r') {
                if (m_gathered.size() < 255)
                    m_gathered.append(c);
                continue;
            }
            const RuleRoute r = RuleRoute::of(m_gathered, m_trigger);
            if (r.window == RuleRoute::Window::DX)
                dx.add(r.text);
            else if (r.window == RuleRoute::Window::Announcements)
                announcements.add(r.text);
            m_gathered = "\r";
        }
    }

    WindowModel dx;
    WindowModel announcements;

private:
    QByteArray m_trigger;
    QByteArray m_gathered;
};
