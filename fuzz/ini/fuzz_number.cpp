// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the number readers: each result is checked against a plain
// second reading of the same rules.
#include "NumberText.h"

#include <QByteArray>

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// The second reading: blanks, at most one sign, at most one $, then digits to the very end, or
// else nullopt. " -$1F" gives -31, while "$-1" fails because the sign has to come before the $.
std::optional<std::int32_t> expected(QByteArrayView t)
{
    qsizetype i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    int base = 10;
    if (i < t.size() && t[i] == '$') {
        base = 16;
        ++i;
    }
    QByteArrayView digits = t.sliced(i);
    if (digits.isEmpty())
        return std::nullopt;
    for (char c : digits) {
        const bool ok = base == 10 ? (c >= '0' && c <= '9')
                                   : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                                      (c >= 'A' && c <= 'F'));
        if (!ok)
            return std::nullopt;
    }
    // Leading zeros go before the length is tested, so they never count towards it; one digit
    // always stays, so "000" is still 0.
    while (digits.size() > 1 && digits.front() == '0')
        digits = digits.sliced(1);
    // Twelve digits fit in 64 bits in either base (16^12 is 2^48), so from_chars cannot overflow
    // and its result needs no check.
    if (digits.size() > 12)
        return std::nullopt;
    std::int64_t magnitude = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Tested with the sign applied: "-2147483648" passes, "2147483648" does not, and "$FFFFFFFF"
    // is 4294967295 and refused, not read as -1.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));

    const std::optional<std::int32_t> plain = NumberText::toInt32(text);
    if (plain != expected(text))
        std::abort();

    QByteArray iniText = text.toByteArray();
    // Only a 0x at the very start becomes $; in "-0x10" the x stays and expected() refuses it.
    if (iniText.size() >= 2 && iniText[0] == '0' && (iniText[1] == 'x' || iniText[1] == 'X'))
        iniText.replace(0, 2, "$");
    if (NumberText::iniToInt32(text) != expected(iniText))
        std::abort();

    // A number written in decimal reads back as itself.
    if (plain && NumberText::toInt32(QByteArray::number(*plain)) != plain)
        std::abort();
    return 0;
}
