// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TypedLines: the lines the operator typed to the node, the last 50, for
// recalling them. A line is the bytes typed up to a carriage return, with
// backspaces applied; an empty line is not kept, nor a line the same as
// the one before it. A recalled line is typed
// to the node like any other: the bytes that replace the line being typed
// are backspaces for each of its bytes, then the recalled line. The line
// being typed then is the recalled one, so Enter sends it and the next
// recall replaces it again.

#include <deque>
#include <string>
#include <string_view>

class TypedLines
{
public:
    static constexpr std::size_t Kept = 50;

    // Bytes that went to the node: typed keys or a recalled line.
    void typed(std::string_view bytes);

    // The bytes that replace the line being typed by the next older (or
    // newer) line kept; the line just typed is the newest, and newer than
    // the newest is an empty line again. Empty when there is nothing
    // further that way (or nothing to erase and nothing to type).
    std::string older();
    std::string newer();

    // The lines kept, the oldest first.
    const std::deque<std::string>& lines() const { return m_lines; }
    // The line being typed (since the last carriage return).
    const std::string& current() const { return m_current; }
    // The line the last recall went to: the newest 0; -1 when none.
    int recalled() const { return m_recalled; }

private:
    std::string replaceWith(const std::string& line);

    std::deque<std::string> m_lines;
    std::string m_current;
    int m_recalled = -1;
};
