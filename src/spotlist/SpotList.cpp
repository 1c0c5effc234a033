// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpotList.h"

#include "AsciiCase.h"

// Keeps the lines in order in a deque and, beside it, a count of lines for each folded text, so
// that the duplicate test is one hash lookup. Adding raises a count and both removals lower it
// through forget, which keeps the two in step.
bool SpotList::setMaxRows(std::int16_t rows)
{
    if (rows < 0 || rows > HighestCapacity || rows == m_maxRows)
        return false;
    m_maxRows = rows;
    return true;
}

QByteArray SpotList::foldCase(const QByteArray& text)
{
    return AsciiCase::fold(text);
}

bool SpotList::contains(const QByteArray& text) const
{
    return m_folded.contains(foldCase(text));
}

std::optional<QByteArray> SpotList::addRow(const QByteArray& text)
{
    std::optional<QByteArray> removed;
    if (count() >= m_maxRows && !m_lines.empty()) {
        removed = m_lines.front();
        removeTop();
    }
    m_lines.push_back(text);
    ++m_folded[foldCase(text)];
    return removed;
}

void SpotList::removeTop()
{
    // Before the pop, because forget reads the line through a reference.
    forget(m_lines.front());
    m_lines.pop_front();
}

void SpotList::removeNewest()
{
    if (m_lines.empty())
        return;
    forget(m_lines.back());
    m_lines.pop_back();
}

void SpotList::forget(const QByteArray& text)
{
    const auto it = m_folded.find(foldCase(text));
    if (it != m_folded.end() && --it.value() == 0)
        m_folded.erase(it);
}
