// SPDX-License-Identifier: GPL-3.0-or-later
#include "Glyphs.h"

#include <algorithm>

namespace TerminalGlyphs {

namespace {

// 0 to 31 of the PC character set.
constexpr char16_t Low[32] = {
    u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};

// 128 to 159 of the Windows character set; its five unused places show a
// shaded block.
constexpr char16_t High[32] = {
    u'\u20AC', u'\u2592', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u2592', u'\u017D', u'\u2592',
    u'\u2592', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u2592', u'\u017E', u'\u0178',
};

} // namespace

QChar glyph(std::uint8_t byte)
{
    // Byte 0 takes this way too and gives a blank, not a null QChar.
    if (byte < 32)
        return QChar(Low[byte]);
    if (byte == 127)
        return QChar(u'\u2302');
    if (byte >= 128 && byte < 160)
        return QChar(High[byte - 128]);
    // What is left, 32 to 126 and 160 to 255, has the same number in Latin-1 and in Unicode.
    return QChar(char16_t(byte));
}

QChar plainChar(std::uint8_t byte)
{
    // Comes before the control range, which would otherwise drop the tab (9).
    if (byte == '\t')
        return QLatin1Char(' ');
    if ((byte > 0 && byte < 32) || byte == 127)
        return {};
    return glyph(byte);
}

QString plainRow(const CellBuffer& buffer, int row, int first, int last, std::vector<int>* columns)
{
    // A blank row has length 0, which makes last -1: the loop does not run and the text stays
    // empty.
    last = std::min(last, rowLength(buffer, row) - 1);
    QString text;
    text.reserve(std::max(0, last - first + 1));
    for (int column = first; column <= last; ++column) {
        const QChar plain = plainChar(buffer.byteAt(row, column));
        if (plain.isNull())
            continue;
        text.append(plain);
        // Dropped bytes make positions in the text differ from columns: A, 7, B in columns 0 to 2
        // gives "AB" with columns 0 and 2. Entries are added to what the vector already holds.
        if (columns)
            columns->push_back(column);
    }
    // rowLength() cuts only bytes of 32. Blanks can still end the text here, from a tab or a 0, or
    // where the caller's last falls on a space inside the row.
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
        if (columns)
            columns->pop_back();
    }
    return text;
}

int rowLength(const CellBuffer& buffer, int row)
{
    int end = CellBuffer::Columns;
    // Only a space ends up cut: a 0 or a tab at the end counts towards the length, and a full row
    // gives 80.
    while (end > 0 && buffer.byteAt(row, end - 1) == ' ')
        --end;
    return end;
}

QString rowText(const CellBuffer& buffer, int row)
{
    const int end = rowLength(buffer, row);
    QString text;
    text.reserve(end);
    // Each cell gives one character, so a position in this text is also its column, unlike in
    // plainRow().
    for (int column = 0; column < end; ++column)
        text.append(glyph(buffer.byteAt(row, column)));
    return text;
}

} // namespace TerminalGlyphs
