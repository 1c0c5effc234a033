// Fuzz target for the terminal pane's cell buffer. The input is a flags byte
// and then bytes written to the buffer; with the flags' low bit set, the byte
// 0xFE starts a command instead (set the cursor, set the text colour, clear,
// take the changes). A plain model follows the same rules. After every step:
// - the cursor is inside the 200 rows of 80 columns;
// - the rows written count from 1 to 200 and reach the cursor's row;
// - cursor, rows written and text colour equal the model's;
// - the cells and colours of the cursor's row equal the model's.
// At every take of the changes the cells and colours of all rows equal the
// model's, and every row that differs from what it held at the previous
// takeChanges() lies in the changed range it gives. At the end all rows equal
// the model's, their bytes read both row by row and cell by cell.
#include "CellBuffer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr int Rows = CellBuffer::Rows;
constexpr int Columns = CellBuffer::Columns;

// The rules again, on rows that really move.
struct Model
{
    struct Row
    {
        std::string bytes = std::string(std::size_t(Columns), ' ');
        std::array<std::uint32_t, Columns> colors{};
    };
    std::deque<Row> rows;
    int row = 0;
    int column = 0;
    int written = 1;
    std::uint32_t color;

    explicit Model(std::uint32_t c) : color(c) { clear(c); }

    Row blank() const
    {
        Row r;
        r.colors.fill(color);
        return r;
    }
    void clear(std::uint32_t c)
    {
        color = c;
        rows.assign(std::size_t(Rows), blank());
        row = column = 0;
        written = 1;
    }
    void lineFeed()
    {
        if (row < Rows - 1) {
            ++row;
            written = std::max(written, row + 1);
            return;
        }
        rows.pop_front();
        rows.push_back(blank());
    }
    void write(std::uint8_t b)
    {
        if (b == 13) {
            column = 0;
        } else if (b == 10) {
            lineFeed();
        } else if (b == 8) {
            if (column > 0) {
                --column;
                rows[std::size_t(row)].bytes[std::size_t(column)] = ' ';
                rows[std::size_t(row)].colors[std::size_t(column)] = color;
            }
        } else {
            rows[std::size_t(row)].bytes[std::size_t(column)] = char(b);
            rows[std::size_t(row)].colors[std::size_t(column)] = color;
            if (++column == Columns) {
                column = 0;
                lineFeed();
            }
        }
    }
    void setCursor(int r, int c)
    {
        row = std::clamp(r, 0, Rows - 1);
        column = std::clamp(c, 0, Columns - 1);
        written = std::max(written, row + 1);
    }
};

// The bytes of row r, read as a whole, and its colours equal the model's.
bool rowEqual(const CellBuffer& b, const Model& m, int r)
{
    const Model::Row& row = m.rows[std::size_t(r)];
    if (b.rowBytes(r) != row.bytes)
        return false;
    for (int c = 0; c < Columns; ++c)
        if (b.colorAt(r, c) != row.colors[std::size_t(c)])
            return false;
    return true;
}

void checkState(const CellBuffer& b, const Model& m)
{
    check(b.cursorRow() >= 0 && b.cursorRow() < Rows);
    check(b.cursorColumn() >= 0 && b.cursorColumn() < Columns);
    check(b.rowsWritten() >= 1 && b.rowsWritten() <= Rows);
    check(b.rowsWritten() > b.cursorRow());
    check(b.cursorRow() == m.row && b.cursorColumn() == m.column);
    check(b.rowsWritten() == m.written);
    check(b.textColor() == m.color);
    check(rowEqual(b, m, m.row));
}

void checkAllRows(const CellBuffer& b, const Model& m)
{
    for (int r = 0; r < Rows; ++r)
        check(rowEqual(b, m, r));
}

// At the end also every byte read cell by cell.
void checkEnd(const CellBuffer& b, const Model& m)
{
    checkAllRows(b, m);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c)
            check(b.byteAt(r, c) == std::uint8_t(m.rows[std::size_t(r)].bytes[std::size_t(c)]));
}

std::int32_t int32At(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool commands = data[0] & 1;
    CellBuffer buffer(0xff00ff00u);
    Model model(0xff00ff00u);
    Model shown = model; // what the rows held at the last takeChanges()
    (void)buffer.takeChanges();

    std::size_t i = 1;
    while (i < size) {
        const std::uint8_t b = data[i++];
        if (commands && b == 0xFE && i < size) {
            const std::uint8_t op = data[i++];
            const std::size_t argBytes = (op % 4 == 0) ? 8 : (op % 4 == 1) ? 4 : 0;
            if (size - i < argBytes)
                break;
            switch (op % 4) {
            case 0: {
                const std::int32_t r = int32At(data + i);
                const std::int32_t c = int32At(data + i + 4);
                buffer.setCursor(r, c);
                model.setCursor(r, c);
                break;
            }
            case 1: {
                const auto color = std::uint32_t(int32At(data + i));
                if (op & 4) {
                    buffer.clearAll(color);
                    model.clear(color);
                } else {
                    buffer.setTextColor(color);
                    model.color = color;
                }
                break;
            }
            case 2: {
                checkAllRows(buffer, model);
                const CellBuffer::Changes changes = buffer.takeChanges();
                for (int r = 0; r < Rows; ++r) {
                    const bool same =
                        model.rows[std::size_t(r)].bytes == shown.rows[std::size_t(r)].bytes &&
                        model.rows[std::size_t(r)].colors == shown.rows[std::size_t(r)].colors;
                    if (!same)
                        check(changes.any() && changes.first <= r && r <= changes.last);
                }
                if (changes.any())
                    check(changes.first >= 0 && changes.last < Rows);
                shown = model;
                break;
            }
            default: {
                // A run of bytes in one call.
                const std::size_t n = std::min<std::size_t>(size - i, op);
                buffer.write(reinterpret_cast<const char*>(data + i), n);
                for (std::size_t k = 0; k < n; ++k)
                    model.write(data[i + k]);
                i += n;
                break;
            }
            }
            i += argBytes;
        } else {
            buffer.write(b);
            model.write(b);
        }
        checkState(buffer, model);
    }
    checkEnd(buffer, model);
    return 0;
}
