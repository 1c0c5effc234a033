// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalViewport.h"

#include "CellBuffer.h"
#include "VirtualKeys.h"

#include <algorithm>

// Turns the buffer's cursor and row counts into a window of rows and columns, and that window into
// pixel rectangles. The area function is asked for the size on each use, so the shown counts
// follow a resize at once, while the stored top row and left column stay put until fit,
// followCursor or a setter puts them in range. beginScrollback has to come before endScrollback,
// which restores the place saved at the start.
TerminalViewport::TerminalViewport(CellBuffer& buffer, TextArea area)
    : m_buffer(buffer), m_area(std::move(area))
{
}

int TerminalViewport::shownRows() const
{
    // A row that fits only in part is not counted: 100 pixels with cells 14 high give 7 rows. An
    // area of no height still gives 1, so a page key moves by at least one row.
    return std::max(1, m_area().height() / m_cell.height());
}

int TerminalViewport::shownColumns() const
{
    return std::clamp(m_area().width() / m_cell.width(), 1, CellBuffer::Columns);
}

int TerminalViewport::maxTopRow() const
{
    return std::max(0, m_buffer.rowsWritten() - shownRows());
}

int TerminalViewport::maxLeftColumn() const
{
    return std::max(0, CellBuffer::Columns - shownColumns());
}

void TerminalViewport::followCursor()
{
    showCursorRow();
    // No rows below the last one written are shown while rows above the
    // view could fill them: a grown area shows more of the history.
    m_topRow = std::min(m_topRow, maxTopRow());
}

void TerminalViewport::showCursorRow()
{
    const int row = m_buffer.cursorRow();
    const int rows = shownRows();
    // With 10 rows shown from row 5, rows 5 to 14 are in view: a cursor at 3 moves the top to 3,
    // one at 17 moves it to 8, and one at 9 moves nothing.
    if (row < m_topRow)
        m_topRow = row;
    else if (row >= m_topRow + rows)
        m_topRow = row - rows + 1;
    m_topRow = std::clamp(m_topRow, 0, CellBuffer::Rows - 1);
    m_leftColumn = std::clamp(m_leftColumn, 0, maxLeftColumn());
}

void TerminalViewport::fit()
{
    if (m_scrollback)
        m_leftColumn = std::clamp(m_leftColumn, 0, maxLeftColumn());
    else
        followCursor();
}

void TerminalViewport::beginScrollback()
{
    // Saved before the left column is clamped below, so the end starts from the column as it was.
    m_saved = Place{m_topRow, m_leftColumn, m_buffer.cursorRow(), m_buffer.cursorColumn()};
    m_scrollback = true;
    m_leftColumn = std::clamp(m_leftColumn, 0, maxLeftColumn());
}

void TerminalViewport::endScrollback()
{
    m_scrollback = false;
    m_topRow = m_saved.topRow;
    m_leftColumn = m_saved.leftColumn;
    // The cursor goes back before showCursorRow runs, which reads its row from the buffer.
    m_buffer.setCursor(m_saved.cursorRow, m_saved.cursorColumn);
    m_buffer.takeChanges();
    // Where it was, as far as that shows the cursor's row.
    showCursorRow();
}

void TerminalViewport::clear()
{
    m_topRow = 0;
    m_leftColumn = 0;
    // Scrollback mode, if on, ends at the top left of the empty pane, not at
    // a cursor position in rows that are gone.
    m_saved = Place{};
}

bool TerminalViewport::setTopRow(int row)
{
    // Clamped before the comparison, so Up at row 0 asks for -1, gets 0 and reports no move.
    row = std::clamp(row, 0, maxTopRow());
    if (row == m_topRow)
        return false;
    m_topRow = row;
    return true;
}

bool TerminalViewport::setLeftColumn(int column)
{
    column = std::clamp(column, 0, maxLeftColumn());
    if (column == m_leftColumn)
        return false;
    m_leftColumn = column;
    return true;
}

bool TerminalViewport::scrollbackKey(std::uint16_t key)
{
    switch (key) {
    case VirtualKey::Prior:
        return setTopRow(m_topRow - shownRows());
    case VirtualKey::Next:
        return setTopRow(m_topRow + shownRows());
    case VirtualKey::Up:
        return setTopRow(m_topRow - 1);
    case VirtualKey::Down:
        return setTopRow(m_topRow + 1);
    case VirtualKey::Left:
        return setLeftColumn(m_leftColumn - 1);
    case VirtualKey::Right:
        return setLeftColumn(m_leftColumn + 1);
    case VirtualKey::Home:
        return setLeftColumn(0);
    default:
        return false;
    }
}

QSize TerminalViewport::wholeCells(QSize size) const
{
    // With cells of 7 by 14, an area of 600 by 400 would hold 85 columns and 28 rows; the limits
    // make it 80 and 25, so 560 by 350.
    const int rows = std::clamp(size.height() / m_cell.height(), 1, PageHeight);
    const int columns = std::clamp(size.width() / m_cell.width(), 1, CellBuffer::Columns);
    return QSize(columns * m_cell.width(), rows * m_cell.height());
}

QRect TerminalViewport::cellRect(int row, int column) const
{
    return QRect((column - m_leftColumn) * m_cell.width(), (row - m_topRow) * m_cell.height(),
                 m_cell.width(), m_cell.height());
}

QRect TerminalViewport::rowsRect(int first, int last, int width) const
{
    // The last row is included: with the top row 1 and cells 14 high, rows 3 to 4 span pixels 28
    // to 56.
    const int top = (first - m_topRow) * m_cell.height();
    const int bottom = (last - m_topRow + 1) * m_cell.height();
    return QRect(0, top, width, bottom - top);
}
