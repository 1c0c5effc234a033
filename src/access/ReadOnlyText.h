// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ReadOnlyText: the text interface, for assistive tools, of a control that
// shows one text the operator cannot edit (a status field, a combo box's
// chosen entry): the text itself, no selection, no caret. A control that
// knows where its characters stand on the screen says so in characterRect
// and offsetAtPoint; by default they stand nowhere.

#include <QAccessibleInterface>
#include <QRect>
#include <QString>

class ReadOnlyText : public QAccessibleTextInterface
{
public:
    virtual QString shownText() const = 0;

    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = shownText();
        startOffset = qBound(0, startOffset, int(all.size()));
        endOffset =
            qBound(startOffset, endOffset < 0 ? int(all.size()) : endOffset, int(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run without attributes over the whole text (a screen reader reads
    // a text by its runs: an empty run at each offset left the last
    // character unread, "COM" for "COM1").
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
};
