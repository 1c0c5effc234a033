// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader finds in the terminal pane: an editable terminal
// named "Terminal" (the operator types there; the node writes its text)
// whose text is the rows written so far, one line each, so that the node's
// output can be read back. Received text is told as text inserted where it
// came (rows lost at the top as text removed), so a screen reader reads the
// new text itself; its caret is the pane's cursor, and in scrollback mode
// the row the view last moved to.

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

#include <cstdint>
#include <vector>

class TApdTerminal;

class TerminalAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TerminalAccessible(TApdTerminal* terminal);

    // Puts the pane's accessible interface in place of the scroll area's (once).
    static void install();
    // What assistive tools were last told the text is; the pane keeps one.
    struct Told
    {
        QString text;
        std::uint64_t rowsLost = 0;
    };
    // Tells assistive tools what changed in the text since `told`: the rows
    // lost at the top as removed, then from where the rest first differs
    // the old text as removed and the new as inserted.
    static void notifyText(TApdTerminal* terminal, Told& told);
    // Tells them the caret moved without the text changing.
    static void notifyCaret(TApdTerminal* terminal);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface: the text has no selection here.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    TApdTerminal* terminal() const;
    // The whole text, and where each row's line starts in it.
    QString fullText(std::vector<int>* lineStarts = nullptr) const;
    // The offset in the whole text of a cell of a row written; a cell past
    // the end of its line gives the end of the line.
    int offsetOf(int row, int column) const;
};
