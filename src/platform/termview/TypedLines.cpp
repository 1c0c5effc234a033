// SPDX-License-Identifier: GPL-3.0-or-later
#include "TypedLines.h"

void TypedLines::typed(std::string_view bytes)
{
    for (const char c : bytes) {
        if (c == '\r') {
            // A line sent again right after itself (recalled and sent) is kept once.
            if (!m_current.empty() && (m_lines.empty() || m_lines.back() != m_current)) {
                m_lines.push_back(std::move(m_current));
                if (m_lines.size() > Kept)
                    m_lines.pop_front();
            }
            m_current.clear();
            m_recalled = -1;
        } else if (c == '\b') {
            if (!m_current.empty())
                m_current.pop_back();
        } else if (c == '\t' || (static_cast<unsigned char>(c) >= 32 && c != 127)) {
            m_current.push_back(c);
        }
        // Other control bytes (Ctrl+C, Esc ...) are keys to the node, not text
        // of the line: a recall neither types them again nor counts them.
    }
}

std::string TypedLines::older()
{
    if (m_recalled + 1 >= int(m_lines.size()))
        return {};
    ++m_recalled;
    return replaceWith(m_lines[m_lines.size() - 1 - std::size_t(m_recalled)]);
}

std::string TypedLines::newer()
{
    if (m_recalled < 0)
        return {};
    --m_recalled;
    return replaceWith(m_recalled < 0 ? std::string()
                                      : m_lines[m_lines.size() - 1 - std::size_t(m_recalled)]);
}

std::string TypedLines::replaceWith(const std::string& line)
{
    std::string bytes(m_current.size(), '\b');
    bytes += line;
    m_current = line;
    return bytes;
}
