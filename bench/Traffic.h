#pragma once
// The traffic of a busy cluster node for the benchmarks: an endless stream of
// distinct lines of every kind the node sends (DX spots, announcements, talk,
// WWV bulletins, lines with the operator's trigger text, command output),
// with now and then a spot sent again, also in other letter case. And what
// the two list windows must show after a stream, worked out on their own
// rules.

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

namespace Traffic {

// The trigger text the benchmarks run with (the program's default).
inline constexpr const char* UserTrigger = "Q9XQZ de";

// Line n of the stream, without its line end.
QByteArray line(std::uint64_t n);

// A DX spot that occurs nowhere else in the stream: the benchmarks send it to
// see when the program has taken everything before it.
QByteArray marker(int n);

// Lines n to n + count - 1, each followed by CR LF.
QByteArray block(std::uint64_t n, std::uint64_t count);

// One list window: at most 255 lines, the oldest dropped first, a line equal
// to one shown (a to z read as A to Z) refused.
class WindowModel
{
public:
    explicit WindowModel(const QByteArray& initialLine) { add(initialLine); }
    void add(const QByteArray& text);
    const std::deque<QByteArray>& lines() const { return m_lines; }

private:
    static std::string fold(const QByteArray& text);
    std::deque<QByteArray> m_lines;
    std::unordered_map<std::string, int> m_shown;
};

// Both windows after a stream of lines.
struct Expected
{
    WindowModel dx{"DX Window"};
    WindowModel announcements{"Announcement Window"};
    bool first = true;
    // One received line, as the program gathers it between two carriage returns.
    void take(const QByteArray& text);
};

} // namespace Traffic
