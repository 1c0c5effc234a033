// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaretLineMark.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

const char* const CaretLineMark::Colour = "#d4e2f7";

CaretLineMark::CaretLineMark(QPlainTextEdit* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    connect(window, &QPlainTextEdit::cursorPositionChanged, this, &CaretLineMark::update);
}

bool CaretLineMark::eventFilter(QObject* watched, QEvent* event)
{
    // A window being destroyed gives up the focus from its QWidget part, when
    // it is a text window no longer: nothing to mark then.
    const bool focus = event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut;
    if (focus && watched == m_window && qobject_cast<QPlainTextEdit*>(watched))
        update();
    return QObject::eventFilter(watched, event);
}

void CaretLineMark::update()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (m_window->hasFocus()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = m_window->textCursor();
        mark.cursor.clearSelection();
        mark.format.setBackground(QColor(QLatin1String(Colour)));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(mark);
    }
    m_window->setExtraSelections(marks);
}
