// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CaretLineMark: while a list window has the keyboard focus, the line under
// its caret is marked across the window's whole width, so that an operator
// moving through the spots with the arrow keys sees which one Enter chooses.
// Without the focus nothing is marked.
#include <QObject>

class QPlainTextEdit;

class CaretLineMark : public QObject
{
    Q_OBJECT
public:
    explicit CaretLineMark(QPlainTextEdit* window);

    // The colour of the mark: a light blue that leaves every line's own
    // colour readable.
    static const char* const Colour;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QPlainTextEdit* m_window;
};
