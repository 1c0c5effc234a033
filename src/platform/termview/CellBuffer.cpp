// SPDX-License-Identifier: GPL-3.0-or-later
#include "CellBuffer.h"

#include <algorithm>

// Holds the pane's cells in two parallel arrays, bytes and colours, used as a ring of rows.
// index() adds m_top to a row, so moving all rows up advances m_top and blanks one row rather than
// copying the other 199. Bytes come in through write(), which calls lineFeed() on a 10 and at the
// end of a row. Altered cells widen a single range of rows, which takeChanges() hands over and
// resets.
CellBuffer::CellBuffer(std::uint32_t textColor)
    : m_bytes(std::size_t(Rows) * Columns, ' '), m_colors(std::size_t(Rows) * Columns, textColor),
      m_textColor(textColor)
{
}

void CellBuffer::write(std::uint8_t byte)
{
    switch (byte) {
    case 13:
        m_cursorColumn = 0;
        break;
    case 10:
        lineFeed();
        break;
    case 8:
        if (m_cursorColumn > 0) {
            --m_cursorColumn;
            const std::size_t i = index(m_cursorRow, m_cursorColumn);
            m_bytes[i] = ' ';
            m_colors[i] = m_textColor;
            markChanged(m_cursorRow);
        }
        break;
    default: {
        const std::size_t i = index(m_cursorRow, m_cursorColumn);
        m_bytes[i] = byte;
        m_colors[i] = m_textColor;
        markChanged(m_cursorRow);
        ++m_cursorColumn;
        // The wrap comes at once, not with the next byte: 80 characters followed by 13 and 10
        // leave an empty row below them.
        if (m_cursorColumn >= Columns) {
            m_cursorColumn = 0;
            lineFeed();
        }
        break;
    }
    }
}

void CellBuffer::write(const char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        write(std::uint8_t(bytes[i]));
}

void CellBuffer::lineFeed()
{
    if (m_cursorRow < Rows - 1) {
        ++m_cursorRow;
        m_rowsWritten = std::max(m_rowsWritten, m_cursorRow + 1);
        return;
    }
    // Past the last row: every row moves up, the top one is lost.
    m_top = (m_top + 1) % Rows;
    ++m_rowsLost;
    // Needs the new m_top: when that goes from 0 to 1, row 199 is storage row (1 + 199) % 200 = 0,
    // the one the lost row held.
    blankRow(Rows - 1);
    m_changes.first = 0;
    m_changes.last = Rows - 1;
}

void CellBuffer::blankRow(int row)
{
    const std::size_t start = index(row, 0);
    std::fill_n(m_bytes.begin() + std::ptrdiff_t(start), Columns, std::uint8_t(' '));
    std::fill_n(m_colors.begin() + std::ptrdiff_t(start), Columns, m_textColor);
}

void CellBuffer::clearAll(std::uint32_t textColor)
{
    m_textColor = textColor;
    std::fill(m_bytes.begin(), m_bytes.end(), std::uint8_t(' '));
    std::fill(m_colors.begin(), m_colors.end(), textColor);
    m_top = 0;
    m_cursorRow = 0;
    m_cursorColumn = 0;
    // m_rowsLost is not reset here, so row numbers counted from it keep rising across a clear.
    m_rowsWritten = 1;
    m_changes.first = 0;
    m_changes.last = Rows - 1;
}

void CellBuffer::setCursor(int row, int column)
{
    m_cursorRow = std::clamp(row, 0, Rows - 1);
    m_cursorColumn = std::clamp(column, 0, Columns - 1);
    // Only grows here: moving the cursor back up keeps the rows below counted as written.
    m_rowsWritten = std::max(m_rowsWritten, m_cursorRow + 1);
    markChanged(m_cursorRow);
}

std::string CellBuffer::rowBytes(int row) const
{
    const std::size_t start = index(row, 0);
    return std::string(reinterpret_cast<const char*>(m_bytes.data() + start), Columns);
}

void CellBuffer::markChanged(int row)
{
    m_changes.first = std::min(m_changes.first, row);
    m_changes.last = std::max(m_changes.last, row);
}

CellBuffer::Changes CellBuffer::takeChanges()
{
    const Changes result = m_changes;
    m_changes = Changes{};
    return result;
}
