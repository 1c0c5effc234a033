// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What part of the terminal pane's cell buffer is on screen, without the
// screen: the first row and column shown and how many fit in the text area
// with the present cell size; following the cursor; the place saved for
// scrollback mode and restored after it; the keys that move the view in
// scrollback mode; sizes cut down to whole cells. The pane paints what this
// says and feeds it the text area's size.

#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>

class CellBuffer;

class TerminalViewport
{
public:
    // At most a page of rows is shown at once.
    static constexpr int PageHeight = 25;

    // area gives the text area's present size in pixels.
    using TextArea = std::function<QSize()>;

    TerminalViewport(CellBuffer& buffer, TextArea area);

    void setCellSize(QSize cell) { m_cell = cell.expandedTo(QSize(1, 1)); }
    QSize cellSize() const { return m_cell; }

    int topRow() const { return m_topRow; }
    int leftColumn() const { return m_leftColumn; }
    int shownRows() const;
    int shownColumns() const;
    int maxTopRow() const;
    int maxLeftColumn() const;
    bool scrollback() const { return m_scrollback; }

    // Moves the view so that the cursor's row is one of the rows shown, and
    // no row below the rows written is shown while history could fill it.
    void followCursor();
    // Fits the view to the present area and cell size. In scrollback mode
    // the operator's reading place stays and only the left column is kept in
    // range; otherwise the cursor's row stays in view.
    void fit();

    // Scrollback mode: the view and the cursor's place are saved at the
    // start; at the end the cursor goes back and the view with it, as far as
    // that still shows the cursor's row in the present area and cell size.
    void beginScrollback();
    void endScrollback();
    // The buffer was emptied: view and saved place to the top left.
    void clear();

    // The view's first row, within the rows written; true when it moved.
    bool setTopRow(int row);
    // The view's first column, within the columns there are; true when it moved.
    bool setLeftColumn(int column);
    // A key of scrollback mode by its virtual key code (Page Up and Down,
    // the arrows, Home); true when the view moved. Other keys do nothing.
    bool scrollbackKey(std::uint16_t key);

    // A size cut down to whole cells, at most a page of 25 rows of 80 columns.
    QSize wholeCells(QSize size) const;
    // Where a cell of the buffer lies in the text area (it may lie outside).
    QRect cellRect(int row, int column) const;
    // The band of rows first to last in a text area of the given width.
    QRect rowsRect(int first, int last, int width) const;

private:
    struct Place
    {
        int topRow = 0;
        int leftColumn = 0;
        int cursorRow = 0;
        int cursorColumn = 0;
    };

    // The least move of the view that shows the cursor's row.
    void showCursorRow();

    CellBuffer& m_buffer;
    TextArea m_area;
    QSize m_cell{7, 14};
    int m_topRow = 0;
    int m_leftColumn = 0;
    bool m_scrollback = false;
    Place m_saved;
};
