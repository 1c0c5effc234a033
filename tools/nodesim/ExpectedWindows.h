#pragma once
// What the two list windows must show after the bytes a node sent, worked
// out on the program's rules: the bytes split at every carriage return, the
// first 255 characters of each line gathered (after the first line they start
// with the carriage return before them), each line routed and trimmed; each
// window holds at most 255 lines, drops the oldest first and refuses a line
// equal to one it shows (a to z read as A to Z). The soak test and the
// benchmarks check the real windows against it.

#include "LineRouter.h"
#include "SpotList.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>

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
        QByteArray folded = SpotList::foldCase(text);
        if (m_remember == Remember::EverySelected)
            m_selected.insert(folded);
        if (m_shown.contains(folded))
            return;
        if (m_lines.size() >= Rows) {
            const auto it = m_shown.find(SpotList::foldCase(m_lines.front()));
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
            const LineRouter::Route r = LineRouter::route(m_gathered, m_trigger);
            if (r.window == LineRouter::Window::DX)
                dx.add(LineRouter::TrimLine(r.cut));
            else if (r.window == LineRouter::Window::Announcements)
                announcements.add(LineRouter::TrimLine(r.cut));
            m_gathered = "\r";
        }
    }

    WindowModel dx;
    WindowModel announcements;

private:
    QByteArray m_trigger;
    QByteArray m_gathered;
};
