// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the terminal pane's cell buffer. The input is a flags byte
// and then bytes written to the buffer; with the flags' low bit set, the byte
// 0xFE starts a command instead (set the cursor, set the text colour, clear,
// take the changes, write a run of bytes in one call). A plain model follows
// the same rules, on rows that really move. Checked:
// - after every step: the cursor is inside the 200 rows of 80 columns; the
//   rows written count from 1 to 200 and reach the cursor's row; cursor, rows
//   written and text colour equal the model's; every cell the step wrote holds
//   the model's byte and colour, wherever a move up has taken it, and the cell
//   at the cursor and the one after it hold the model's bytes; a row that a
//   move up or a clear blanked holds blanks, in the colour of the model's
//   first, last and one more cell;
// - every row the model wrote is compared whole (bytes and every colour) with
//   the buffer's before a move up or a clear loses it, and at the next take of
//   the changes; about once per 800 steps, as the steps pay for it, a take or
//   a clear compares all 200 rows instead;
// - at every take, every row that differs from what it held at the previous
//   take lies in the changed range the buffer gives;
// - at the end the bytes of all rows equal the model's, and every row written
//   since it was last compared is compared whole, its bytes also cell by cell.
//
// So the cost of an input grows with its length alone: comparing every row
// after every step made an input of a few kilobytes cost milliseconds. The
// checking code is also left out of the coverage instrumentation, which made
// its loops several times dearer and fed the fuzzer the model's branches; the
// fuzzer is led by the buffer's own code.
#include "CellBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(__clang__)
#define NOT_COVERED [[clang::no_sanitize("coverage")]]
#else
#define NOT_COVERED
#endif

namespace {

NOT_COVERED void check(bool ok)
{
    if (!ok)
        std::abort();
}

constexpr int Rows = CellBuffer::Rows;
constexpr int Columns = CellBuffer::Columns;
constexpr long AllCells = long(Rows) * Columns;

struct Row
{
    char bytes[Columns];
    std::uint32_t colors[Columns];
    // Written (or blanked) since the buffer's row was last compared with it.
    bool unchecked = true;
    // Blanked and not written since.
    bool blank = true;

    NOT_COVERED bool sameCells(const Row& other) const
    {
        return std::memcmp(bytes, other.bytes, sizeof bytes) == 0 &&
               std::memcmp(colors, other.colors, sizeof colors) == 0;
    }
};

// The rows from the top down, moving up as a queue does: a move up drops the
// first and appends a blank one; the storage is compacted now and then.
class RowQueue
{
public:
    NOT_COVERED void assign(const Row& row)
    {
        m_store.reserve(std::size_t(Rows + Rows / 2));
        m_store.assign(std::size_t(Rows), row);
        m_first = 0;
    }
    NOT_COVERED Row& operator[](int r) { return m_store.data()[m_first + std::size_t(r)]; }
    NOT_COVERED const Row& operator[](int r) const
    {
        return m_store.data()[m_first + std::size_t(r)];
    }
    NOT_COVERED void moveUp(const Row& blank)
    {
        ++m_first;
        if (m_first == std::size_t(Rows / 2)) {
            m_store.erase(m_store.begin(), m_store.begin() + Rows / 2);
            m_first = 0;
        }
        m_store.push_back(blank);
    }

private:
    std::vector<Row> m_store;
    std::size_t m_first = 0;
};

// The rules again, on rows that really move.
struct Model
{
    RowQueue rows;
    int row = 0;
    int column = 0;
    int written = 1;
    std::uint32_t color = 0;
    // Places whose row may differ from the one there at the last take.
    bool placesChanged[Rows] = {};
    // Cells the present step wrote, as row and column, and rows it blanked,
    // kept where they move.
    std::vector<std::pair<int, int>> touched;
    std::vector<int> blanked;

    // Back to a new buffer's state (the storage is kept from input to input).
    NOT_COVERED void start(std::uint32_t c)
    {
        touched.clear();
        clear(c);
    }

    NOT_COVERED Row blank() const
    {
        Row r;
        std::fill_n(r.bytes, Columns, ' ');
        std::fill_n(r.colors, Columns, color);
        return r;
    }
    NOT_COVERED void clear(std::uint32_t c)
    {
        color = c;
        rows.assign(blank());
        blanked.clear();
        for (int r = 0; r < Rows; ++r)
            blanked.push_back(r);
        row = column = 0;
        written = 1;
        std::fill_n(placesChanged, Rows, true);
    }
    NOT_COVERED void lineFeed()
    {
        if (row < Rows - 1) {
            ++row;
            written = std::max(written, row + 1);
            return;
        }
        rows.moveUp(blank());
        std::fill_n(placesChanged, Rows, true);
        for (auto& cell : touched)
            --cell.first;
        std::erase_if(touched, [](const auto& cell) { return cell.first < 0; });
        for (int& r : blanked)
            --r;
        std::erase(blanked, -1);
        blanked.push_back(Rows - 1);
    }
    NOT_COVERED void put(int r, int c, char b)
    {
        Row& target = rows[r];
        target.bytes[c] = b;
        target.colors[c] = color;
        target.unchecked = true;
        target.blank = false;
        placesChanged[r] = true;
        touched.emplace_back(r, c);
    }
    NOT_COVERED void write(std::uint8_t b)
    {
        if (b == 13) {
            column = 0;
        } else if (b == 10) {
            lineFeed();
        } else if (b == 8) {
            if (column > 0) {
                --column;
                put(row, column, ' ');
            }
        } else {
            put(row, column, char(b));
            if (++column == Columns) {
                column = 0;
                lineFeed();
            }
        }
    }
    NOT_COVERED void setCursor(int r, int c)
    {
        row = std::clamp(r, 0, Rows - 1);
        column = std::clamp(c, 0, Columns - 1);
        written = std::max(written, row + 1);
    }

    // How many rows these bytes push off the top, counted on the cursor alone.
    NOT_COVERED int rowsLostTo(const std::uint8_t* bytes, std::size_t n) const
    {
        int r = row;
        int c = column;
        int lost = 0;
        auto down = [&] {
            if (r < Rows - 1)
                ++r;
            else
                ++lost;
        };
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint8_t b = bytes[k];
            if (b == 13) {
                c = 0;
            } else if (b == 10) {
                down();
            } else if (b == 8) {
                c = std::max(0, c - 1);
            } else if (++c == Columns) {
                c = 0;
                down();
            }
        }
        return lost;
    }
};

// Reading colours costs a call per cell, so they are read where cells
// changed; bytes come a row at a time.
struct Checker
{
    const CellBuffer& buffer;
    Model& model;
    // What full comparisons may still spend, in cells; every step adds some.
    long credit = 0;
    static constexpr long CreditPerStep = Columns / 4;

    NOT_COVERED void compareBytes(int r)
    {
        const std::string bytes = buffer.rowBytes(r);
        check(bytes.size() == std::size_t(Columns) &&
              std::memcmp(bytes.data(), model.rows[r].bytes, std::size_t(Columns)) == 0);
    }
    // The buffer's row r equals the model's: its bytes read as a whole, the
    // colour of every cell.
    NOT_COVERED void compareRow(int r)
    {
        Row& row = model.rows[r];
        compareBytes(r);
        for (int c = 0; c < Columns; ++c)
            check(buffer.colorAt(r, c) == row.colors[c]);
        row.unchecked = false;
        credit -= Columns;
    }
    NOT_COVERED void compareUnchecked(int from, int to)
    {
        for (int r = from; r < to; ++r)
            if (model.rows[r].unchecked)
                compareRow(r);
    }
    NOT_COVERED void compareAll()
    {
        for (int r = 0; r < Rows; ++r)
            compareRow(r);
    }
    // Before a clear, and at a take: all rows when the steps have paid for
    // it, else the rows written since they were last compared.
    NOT_COVERED void compareRows()
    {
        if (credit >= AllCells)
            compareAll();
        else
            compareUnchecked(0, Rows);
    }
    // Before bytes go in: the rows they will push off the top, as far as the
    // bytes do not write into them first.
    NOT_COVERED void beforeWriting(const std::uint8_t* bytes, std::size_t n)
    {
        const int lost = model.rowsLostTo(bytes, n);
        compareUnchecked(0, lost < model.row ? lost : model.row);
    }

    NOT_COVERED void afterStep()
    {
        credit += CreditPerStep;
        check(buffer.cursorRow() >= 0 && buffer.cursorRow() < Rows);
        check(buffer.cursorColumn() >= 0 && buffer.cursorColumn() < Columns);
        check(buffer.rowsWritten() >= 1 && buffer.rowsWritten() <= Rows);
        check(buffer.rowsWritten() > buffer.cursorRow());
        check(buffer.cursorRow() == model.row && buffer.cursorColumn() == model.column);
        check(buffer.rowsWritten() == model.written);
        check(buffer.textColor() == model.color);
        for (const auto& [r, c] : model.touched) {
            const Row& row = model.rows[r];
            check(buffer.byteAt(r, c) == std::uint8_t(row.bytes[c]));
            check(buffer.colorAt(r, c) == row.colors[c]);
        }
        // The cell at the cursor and the one after it are what they were: a
        // byte put one cell too far shows at once.
        const Row& cursorRow = model.rows[model.row];
        for (int c = model.column; c < std::min(model.column + 2, Columns); ++c)
            check(buffer.byteAt(model.row, c) == std::uint8_t(cursorRow.bytes[c]));
        model.touched.clear();
        // A row blanked by a move up or a clear: its bytes, and the colour
        // of its first, last and one more cell.
        for (int r : model.blanked) {
            Row& row = model.rows[r];
            if (!row.blank || !row.unchecked)
                continue;
            compareBytes(r);
            for (int c : {0, r % Columns, Columns - 1})
                check(buffer.colorAt(r, c) == row.colors[c]);
            row.unchecked = false;
        }
        model.blanked.clear();
    }

    // Every row's bytes; the rows written since they were last compared in
    // full, their bytes also read cell by cell; all rows in full when the
    // steps have paid for it.
    NOT_COVERED void atEnd()
    {
        for (int r = 0; r < Rows; ++r) {
            compareBytes(r);
            if (!model.rows[r].unchecked)
                continue;
            for (int c = 0; c < Columns; ++c)
                check(buffer.byteAt(r, c) == std::uint8_t(model.rows[r].bytes[c]));
            compareRow(r);
        }
        if (credit >= AllCells)
            compareAll();
    }
};

NOT_COVERED std::int32_t int32At(const std::uint8_t* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

} // namespace

namespace {

NOT_COVERED void run(const std::uint8_t* data, std::size_t size)
{
    const bool commands = data[0] & 1;
    CellBuffer buffer(0xff00ff00u);
    // The model and what the places held keep their storage from input to
    // input: allocating them anew costs more than a short input's steps.
    static Model model;
    model.start(0xff00ff00u);
    Checker checker{buffer, model};
    // What each place held at the last take of the changes.
    static std::vector<Row> shown;
    shown.assign(std::size_t(Rows), model.rows[0]);
    std::fill_n(model.placesChanged, Rows, false);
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
                    checker.compareRows();
                    buffer.clearAll(color);
                    model.clear(color);
                } else {
                    buffer.setTextColor(color);
                    model.color = color;
                }
                break;
            }
            case 2: {
                checker.compareRows();
                const CellBuffer::Changes changes = buffer.takeChanges();
                if (changes.any())
                    check(changes.first >= 0 && changes.last < Rows);
                for (int r = 0; r < Rows; ++r) {
                    if (!model.placesChanged[r])
                        continue;
                    const Row& now = model.rows[r];
                    Row& before = shown[std::size_t(r)];
                    if (!now.sameCells(before))
                        check(changes.any() && changes.first <= r && r <= changes.last);
                    before = now;
                }
                std::fill_n(model.placesChanged, Rows, false);
                break;
            }
            default: {
                // A run of bytes in one call.
                const std::size_t n = std::min<std::size_t>(size - i, op);
                checker.beforeWriting(data + i, n);
                buffer.write(reinterpret_cast<const char*>(data + i), n);
                for (std::size_t k = 0; k < n; ++k)
                    model.write(data[i + k]);
                i += n;
                break;
            }
            }
            i += argBytes;
        } else {
            checker.beforeWriting(&b, 1);
            buffer.write(b);
            model.write(b);
        }
        checker.afterStep();
    }
    checker.atEnd();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0)
        run(data, size);
    return 0;
}
