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
    if (className == QLatin1String("TApdTerminal") && object && object->isWidgetType())
        return new TerminalAccessible(static_cast<TApdTerminal*>(object));
    return nullptr;
}

// The rows written so far, one line each; where each line starts.
QString textOf(const CellBuffer& buffer, std::vector<int>* lineStarts = nullptr)
{
    QString result;
    for (int row = 0; row < buffer.rowsWritten(); ++row) {
        if (row > 0)
            result.append(QLatin1Char('\n'));
        if (lineStarts)
            lineStarts->push_back(int(result.size()));
        result.append(TerminalGlyphs::rowText(buffer, row));
    }
    return result;
}

} // namespace

TerminalAccessible::TerminalAccessible(TApdTerminal* terminal)
    : QAccessibleWidget(terminal, QAccessible::Terminal)
{
}

void TerminalAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(terminalFactory);
        return true;
    }();
    (void)installed;
}

void TerminalAccessible::notifyText(TApdTerminal* terminal, Told& told)
{
    const CellBuffer& buffer = terminal->Buffer();
    if (!AccessEvents::listening()) {
        told = Told{QString(), buffer.rowsLost()}; // in full once a tool listens
        return;
    }
    QString now = textOf(buffer);
    QString before = std::move(told.text);
    // Rows that moved out at the top went with their line ends.
    std::uint64_t lost = buffer.rowsLost() - told.rowsLost;
    qsizetype cut = 0;
    for (; lost > 0 && cut < before.size(); --lost) {
        const qsizetype end = before.indexOf(QLatin1Char('\n'), cut);
        cut = end < 0 ? before.size() : end + 1;
    }
    if (cut > 0) {
        QAccessibleTextRemoveEvent removed(terminal, 0, before.left(cut));
        AccessEvents::send(removed);
        before.remove(0, cut);
    }
    qsizetype same = 0;
    const qsizetype shorter = std::min(before.size(), now.size());
    while (same < shorter && before[same] == now[same])
        ++same;
    if (same < before.size()) {
        QAccessibleTextRemoveEvent removed(terminal, int(same), before.mid(same));
        AccessEvents::send(removed);
    }
    if (same < now.size()) {
        QAccessibleTextInsertEvent inserted(terminal, int(same), now.mid(same));
        AccessEvents::send(inserted);
    }
    told = Told{std::move(now), buffer.rowsLost()};
}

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

int TerminalAccessible::selectionCount() const
{
    return 0;
}

void TerminalAccessible::addSelection(int, int) {}

void TerminalAccessible::removeSelection(int) {}

void TerminalAccessible::setSelection(int, int, int) {}

int TerminalAccessible::offsetOf(int row, int column) const
{
    const CellBuffer& buffer = terminal()->Buffer();
    int start = 0;
    for (int r = 0; r < row; ++r)
        start += TerminalGlyphs::rowLength(buffer, r) + 1; // the line and its '\n'
    return start + std::min(column, TerminalGlyphs::rowLength(buffer, row));
}

int TerminalAccessible::cursorPosition() const
{
    const CellBuffer& buffer = terminal()->Buffer();
    if (terminal()->Scrollback())
        return offsetOf(std::min(terminal()->ReadingRow(), buffer.rowsWritten() - 1), 0);
    return offsetOf(std::min(buffer.cursorRow(), buffer.rowsWritten() - 1), buffer.cursorColumn());
}

void TerminalAccessible::setCursorPosition(int) {}

QString TerminalAccessible::text(int startOffset, int endOffset) const
{
    const QString all = fullText();
    startOffset = std::clamp(startOffset, 0, int(all.size()));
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
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    const int row = std::max(0, int(after - starts.begin()) - 1);
    const int column = std::clamp(offset - starts[row], 0, CellBuffer::Columns - 1);
    const QRect cell = terminal()->CellRect(row, column);
    return QRect(terminal()->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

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

QString TerminalAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
