// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The traffic of a busy cluster node for the benchmarks: an endless stream of
// distinct lines of every kind the node sends (DX spots, announcements, talk,
// WWV bulletins, lines with the operator's trigger text, command output),
// with now and then a spot sent again, also in other letter case.

#include <QByteArray>
#include <cstdint>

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

} // namespace Traffic
