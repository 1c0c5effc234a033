// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CellBuffer: the character cells of the terminal pane, 200 rows of 80
// columns, with the cursor and the text colour of every cell. Received bytes
// are written as plain text:
//
//  - carriage return (13): the cursor goes to the first column of its row;
//  - line feed (10): the cursor goes down one row and keeps its column;
//  - backspace (8): if the cursor is not in the first column, it moves one
//    column left and that cell becomes a space;
//  - any other byte, control characters included: it goes into the cell at
//    the cursor in the present text colour and the cursor moves one column
//    right; after the last column it goes to the first column of the next row.
//
// When the cursor goes down past the last row, all rows move up by one, the top
// row is lost and the new last row is blank.
//
// Rows and columns count from 0 here (row 0 is the top row of the history).
// The buffer knows nothing of painting; the pane asks it what changed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CellBuffer
{
public:
    static constexpr int Rows = 200;
    static constexpr int Columns = 80;

    // Colours are 0xAARRGGBB values.
    explicit CellBuffer(std::uint32_t textColor = 0xffffff00u);

    void write(std::uint8_t byte);
    void write(const char* bytes, std::size_t count);

    // Every cell a space in the given text colour, which becomes the present
    // colour; the cursor to the top left; nothing written.
    void clearAll(std::uint32_t textColor);

    // The colour of the cells written from now on.
    std::uint32_t textColor() const { return m_textColor; }
    void setTextColor(std::uint32_t color) { m_textColor = color; }

    int cursorRow() const { return m_cursorRow; }
    int cursorColumn() const { return m_cursorColumn; }
    void setCursor(int row, int column);

    std::uint8_t byteAt(int row, int column) const { return m_bytes[index(row, column)]; }
    std::uint32_t colorAt(int row, int column) const { return m_colors[index(row, column)]; }
    // The bytes of one row, all 80 of them.
    std::string rowBytes(int row) const;

    // Rows from the top down to the lowest row the cursor has reached: the
    // rows written so far (at least 1, the cursor's row).
    int rowsWritten() const { return m_rowsWritten; }
    // How many rows have moved out at the top since the buffer was made.
    std::uint64_t rowsLost() const { return m_rowsLost; }

    // Rows changed since the last takeChanges(); first > last when none did.
    // A move up of all rows marks every row changed.
    struct Changes
    {
        int first = Rows;
        int last = -1;
        bool any() const { return first <= last; }
    };
    Changes takeChanges();

private:
    std::size_t index(int row, int column) const
    {
        const int physical = (m_top + row) % Rows;
        return std::size_t(physical) * Columns + std::size_t(column);
    }
    void lineFeed();
    void markChanged(int row);
    void blankRow(int row);

    std::vector<std::uint8_t> m_bytes;
    std::vector<std::uint32_t> m_colors;
    int m_top = 0; // the storage row that holds row 0
    int m_cursorRow = 0;
    int m_cursorColumn = 0;
    int m_rowsWritten = 1;
    std::uint64_t m_rowsLost = 0;
    std::uint32_t m_textColor;
    Changes m_changes;
};
