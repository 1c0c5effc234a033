// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a whole number from text, as the settings file and the edit fields
// of the options dialog do: leading blanks skipped, an optional "+" or "-",
// then decimal digits or "$" and hexadecimal digits in either case, and
// nothing after them. The value must fit in a signed 32-bit integer.

#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace NumberText {

// The number, or nothing when the text is not one.
std::optional<std::int32_t> toInt32(QByteArrayView text);

// As toInt32, after a leading "0x" or "0X" has been read as "$": the reading
// of an integer entry of the settings file.
std::optional<std::int32_t> iniToInt32(QByteArrayView text);

} // namespace NumberText
