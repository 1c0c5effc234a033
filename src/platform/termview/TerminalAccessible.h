#pragma once
// What a screen reader finds in the terminal pane: a terminal named
// "Terminal" whose text is the rows written so far, one line each, so that
// the node's output can be read back.

#include <QAccessibleTextInterface>
#include <QAccessibleWidget>

#include <vector>

class TApdTerminal;

class TerminalAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit TerminalAccessible(TApdTerminal* terminal);

    // Puts the pane's accessible interface in place of the scroll area's (once).
    static void install();
    // Tells assistive tools that the cursor moved (new text came in).
    static void notifyCursor(TApdTerminal* terminal);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface: the text is read-only and has no selection.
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
