// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader finds in the terminal pane: an editable terminal
// named "Terminal" (the operator types there; the node writes its text)
// whose text is the rows written so far, one line each, so that the node's
// output can be read back. The text is what is said, not what is drawn: a
// tab is a blank, and the pictures of the other control bytes (a bell's "•")
// are left out. Received text is told as text inserted where it came (rows
// lost at the top as text removed), so a screen reader reads the new text
// itself, each row once and whole: a row when its line end has come, a row
// rewritten (after a bare carriage return, a backspace) again as the whole
// row, and a line still coming (a prompt, the echo of typed keys) when the
// pane asks for all of it; the rest of that line is then told as added to it.
// Its caret is the pane's cursor, and in scrollback mode the row the view
// last moved to.

#include "CellBuffer.h"

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class TApdTerminal;

class TerminalAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TerminalAccessible(TApdTerminal* terminal);

    // Puts the pane's accessible interface in place of the scroll area's (once).
    static void install();
    // What assistive tools were last told the text is; the pane keeps one,
    // and shows it each byte it writes into its cells.
    struct Told
    {
        QString text;
        std::uint64_t rowsLost = 0;
        // The first row, counted from the first the buffer ever had, that a
        // byte after a bare carriage return wrote on since it was told.
        std::optional<std::uint64_t> rewrittenRow;
        bool afterCarriageReturn = false;

        // Before `byte` is written into `buffer`.
        void writing(std::uint8_t byte, const CellBuffer& buffer)
        {
            if (byte == '\r') {
                afterCarriageReturn = true;
            } else if (byte == '\n') {
                afterCarriageReturn = false;
            } else if (afterCarriageReturn) {
                afterCarriageReturn = false;
                const std::uint64_t row = buffer.rowsLost() + std::uint64_t(buffer.cursorRow());
                if (!rewrittenRow || row < *rewrittenRow)
                    rewrittenRow = row;
            }
        }
    };
    // Tells assistive tools what changed in the text since `told`: the rows
    // lost at the top as removed, then the rows that came whole and those
    // that changed (the old row removed, the new inserted), up to the row
    // of the cursor, or with `whole` up to the end. True while some of the
    // text is not told yet.
    static bool notifyText(TApdTerminal* terminal, Told& told, bool whole = false);
    // How long the pane waits, after the last text came, before it tells a
    // line still coming (tests set it).
    static std::chrono::milliseconds quietWait();
    static void setQuietWait(std::chrono::milliseconds wait);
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
