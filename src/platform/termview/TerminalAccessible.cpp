// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalAccessible.h"

#include "AccessEvents.h"
#include "CellBuffer.h"
#include "Glyphs.h"
#include "Terminal.h"

#include <QAccessibleEvent>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

QAccessibleInterface* terminalFactory(const QString& className, QObject* object)
{
    // The static_cast below rests on this class name test, so the two must change together. A null
    // result leaves the object to Qt's other factories.
    if (className == QLatin1String("TApdTerminal") && object && object->isWidgetType())
        return new TerminalAccessible(static_cast<TApdTerminal*>(object));
    return nullptr;
}

// One value for the whole program, shared by all panes.
std::chrono::milliseconds quietWaitNow{1000};

// The rows written so far, one line each; where each line starts.
QString textOf(const CellBuffer& buffer, std::vector<int>* lineStarts = nullptr)
{
    // Line ends stand between rows only, so the last row has none. Rows "ab", "" and "c" give
    // "ab\n\nc" with line starts 0, 3 and 4. Starts are appended, so the caller passes an empty
    // vector.
    QString result;
    for (int row = 0; row < buffer.rowsWritten(); ++row) {
        if (row > 0)
            result.append(QLatin1Char('\n'));
        if (lineStarts)
            lineStarts->push_back(int(result.size()));
        result.append(TerminalGlyphs::plainRow(buffer, row));
    }
    return result;
}

void sendRemoved(TApdTerminal* terminal, qsizetype at, const QString& text)
{
    if (text.isEmpty())
        return;
    QAccessibleTextRemoveEvent removed(terminal, int(at), text);
    AccessEvents::send(removed);
}

void sendInserted(TApdTerminal* terminal, qsizetype at, const QString& text)
{
    if (text.isEmpty())
        return;
    QAccessibleTextInsertEvent inserted(terminal, int(at), text);
    AccessEvents::send(inserted);
}

} // namespace

TerminalAccessible::TerminalAccessible(TApdTerminal* terminal)
    : QAccessibleWidget(terminal, QAccessible::Terminal)
{
}

void TerminalAccessible::install()
{
    // The static's initialiser runs once, so repeated calls install the factory only the first
    // time.
    static const bool installed = [] {
        QAccessible::installFactory(terminalFactory);
        return true;
    }();
    (void)installed;
}

std::chrono::milliseconds TerminalAccessible::quietWait()
{
    return quietWaitNow;
}

void TerminalAccessible::setQuietWait(std::chrono::milliseconds wait)
{
    quietWaitNow = wait;
}

// Compares the text last told with the buffer's present text and sends the difference as remove
// and insert events, updating told to match. Each offset counts in the text as the events before
// it left it, so the order of sending matters. Returns true while told and buffer still differ,
// for instance when the cursor's row is being held back.
bool TerminalAccessible::notifyText(TApdTerminal* terminal, Told& told, bool whole)
{
    const CellBuffer& buffer = terminal->Buffer();
    // With the told text emptied, the first call that finds a listener inserts from offset 0.
    // False here means nothing is waiting to be told.
    if (!AccessEvents::listening()) {
        // In full once a tool listens.
        told = Told{QString(), buffer.rowsLost(), {}, told.afterCarriageReturn};
        return false;
    }
    std::vector<int> starts;
    const QString now = textOf(buffer, &starts);
    QString& before = told.text;
    // Rows that moved out at the top went with their line ends.
    std::uint64_t lost = buffer.rowsLost() - told.rowsLost;
    qsizetype cut = 0;
    // One line goes per lost row: with "ab\ncd" told and one row lost, cut is 3. The loop also
    // stops when the told text runs out, as more rows may have been lost than were ever told.
    for (; lost > 0 && cut < before.size(); --lost) {
        const qsizetype end = before.indexOf(QLatin1Char('\n'), cut);
        cut = end < 0 ? before.size() : end + 1;
    }
    sendRemoved(terminal, 0, before.left(cut));
    before.remove(0, cut);
    told.rowsLost = buffer.rowsLost();

    // The rewritten row, where it is still in the buffer.
    std::optional<int> rewritten;
    // rewrittenRow counts from the first row ever written, so taking off the rows lost gives its
    // place in the buffer: 12 with 10 lost is row 2. The comparison comes first so that the
    // subtraction can't go below zero.
    if (told.rewrittenRow && *told.rewrittenRow >= buffer.rowsLost() &&
        *told.rewrittenRow - buffer.rowsLost() < starts.size())
        rewritten = int(*told.rewrittenRow - buffer.rowsLost());
    else
        told.rewrittenRow.reset();

    // What is ready to be told: the rows before the cursor's, their line
    // ends with them; with `whole`, all.
    const int cursorRow = std::clamp(buffer.cursorRow(), 0, int(starts.size()) - 1);
    // With rows "ab" and "cd" and the cursor on the second, ready is 3: "ab\n" can be told while
    // "cd" waits.
    const qsizetype ready = whole ? now.size() : starts[std::size_t(cursorRow)];

    // Length of the common start of both texts, the point from which they may differ.
    qsizetype same = 0;
    const qsizetype shorter = std::min(before.size(), now.size());
    while (same < shorter && before[same] == now[same])
        ++same;
    // A rewritten row is told whole, even where it only adds to what it
    // was told to be.
    if (rewritten && same == before.size() && starts[std::size_t(*rewritten)] < before.size() &&
        now.size() > before.size())
        same = starts[std::size_t(*rewritten)];
    // Told text differs from the buffer, or goes on past its end. If "ab\ncd" became "ab\ncx",
    // same is 4 and moves back to 3, so the whole row is sent again. Zero is handled apart because
    // lastIndexOf takes -1 as the last character.
    if (same < before.size()) {
        // From the start of the row that changed; told when that row is ready.
        same = same == 0 ? 0 : before.lastIndexOf(QLatin1Char('\n'), same - 1) + 1;
        // A change at or after ready waits for a later call, unless all the text is ready; that
        // second case also lets a text that only got shorter be told.
        if (same < ready || ready == now.size()) {
            sendRemoved(terminal, same, before.mid(same));
            sendInserted(terminal, same, now.mid(same, ready - same));
            before = now.left(ready);
        }
    } else if (before.size() < ready) {
        // Nothing told has changed, so only the newly ready end is sent.
        sendInserted(terminal, before.size(), now.mid(before.size(), ready - before.size()));
        before = now.left(ready);
    }
    // The mark stays until the row lies in the ready part and the told text reaches exactly that
    // far; otherwise a later call still needs it.
    if (rewritten && ready > starts[std::size_t(*rewritten)] && before.size() == ready)
        told.rewrittenRow.reset(); // told as it is now
    return before != now;
}

// Takes the offset from the pane's own accessible interface, so the event agrees with what a tool
// gets from cursorPosition().
void TerminalAccessible::notifyCaret(TApdTerminal* terminal)
{
    if (!AccessEvents::listening())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(terminal);
    QAccessibleTextInterface* text = iface ? iface->textInterface() : nullptr;
    if (!text)
        return;
    QAccessibleTextCursorEvent event(terminal, text->cursorPosition());
    AccessEvents::send(event);
}

TApdTerminal* TerminalAccessible::terminal() const
{
    return static_cast<TApdTerminal*>(widget());
}

void* TerminalAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast fixes the pointer to the text interface base before it becomes void*; without it
    // the receiver could read the wrong base.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TerminalAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return fullText();
    return QAccessibleWidget::text(t);
}

QAccessible::State TerminalAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // The operator types here: an editable terminal, whose text the node
    // writes, not a read-only text.
    s.editable = true;
    s.readOnly = false;
    s.multiLine = true;
    s.focusable = true;
    return s;
}

QString TerminalAccessible::fullText(std::vector<int>* lineStarts) const
{
    return textOf(terminal()->Buffer(), lineStarts);
}

void TerminalAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

// Cells marked with the mouse are not reported through this interface.
int TerminalAccessible::selectionCount() const
{
    return 0;
}

void TerminalAccessible::addSelection(int, int) {}

void TerminalAccessible::removeSelection(int) {}

void TerminalAccessible::setSelection(int, int, int) {}

// Turns a buffer cell into an offset in fullText(), so it must count rows and line ends just as
// textOf does.
int TerminalAccessible::offsetOf(int row, int column) const
{
    const CellBuffer& buffer = terminal()->Buffer();
    int start = 0;
    for (int r = 0; r < row; ++r)
        start += int(TerminalGlyphs::plainRow(buffer, r).size()) + 1; // the line and its '\n'
    std::vector<int> columns;
    TerminalGlyphs::plainRow(buffer, row, 0, CellBuffer::Columns - 1, &columns);
    // Finds the first character at or after the column. For a line with characters in columns 0 to
    // 2, column 5 gives index 3, the end of the line.
    return start + int(std::lower_bound(columns.begin(), columns.end(), column) - columns.begin());
}

int TerminalAccessible::cursorPosition() const
{
    const CellBuffer& buffer = terminal()->Buffer();
    // In scrollback mode the caret follows the row being read, at its start, not the node's
    // cursor. Both cases stop at the last written row, beyond which there is no text.
    if (terminal()->Scrollback())
        return offsetOf(std::min(terminal()->ReadingRow(), buffer.rowsWritten() - 1), 0);
    return offsetOf(std::min(buffer.cursorRow(), buffer.rowsWritten() - 1), buffer.cursorColumn());
}

void TerminalAccessible::setCursorPosition(int) {}

QString TerminalAccessible::text(int startOffset, int endOffset) const
{
    const QString all = fullText();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    // The end is held at or above the start, so a reversed range such as 5 to 2 gives an empty
    // string.
    endOffset = std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int TerminalAccessible::characterCount() const
{
    return int(fullText().size());
}

QRect TerminalAccessible::characterRect(int offset) const
{
    std::vector<int> starts;
    fullText(&starts);
    // The row is the last one starting at or before the offset: with starts 0, 4 and 9, offset 5
    // is row 1, index 1.
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    const int row = std::max(0, int(after - starts.begin()) - 1);
    std::vector<int> columns;
    TerminalGlyphs::plainRow(terminal()->Buffer(), row, 0, CellBuffer::Columns - 1, &columns);
    const int index = std::max(0, offset - starts[std::size_t(row)]);
    // Past the line's last character: the cells after it.
    const int past = columns.empty() ? 0 : columns.back() + 1;
    // An offset on a line end gets the cell just after the last character, held within the row's
    // last column.
    const int column = std::min(index < int(columns.size()) ? columns[std::size_t(index)]
                                                            : past + index - int(columns.size()),
                                CellBuffer::Columns - 1);
    const QRect cell = terminal()->CellRect(row, column);
    return QRect(terminal()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

// Takes a screen position. A point right of a line's text gives the end of that line; one outside
// the viewport or below the written rows gives -1.
int TerminalAccessible::offsetAtPoint(const QPoint& point) const
{
    TApdTerminal* pane = terminal();
    const QPoint local = pane->viewport()->mapFromGlobal(point);
    if (!pane->viewport()->rect().contains(local))
        return -1;
    const QSize cell = pane->CellSize();
    const int row = pane->TopRow() + local.y() / cell.height();
    const int column = pane->LeftColumn() + local.x() / cell.width();
    if (row >= pane->Buffer().rowsWritten())
        return -1;
    return offsetOf(row, column);
}

void TerminalAccessible::scrollToSubstring(int, int) {}

// Reports the whole text as a single run without attributes.
QString TerminalAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
