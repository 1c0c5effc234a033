#include "PaneCycle.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

PaneCycle::PaneCycle(QWidget* window, const QList<QWidget*>& panes) : QObject(window)
{
    for (QWidget* pane : panes)
        m_panes.append(pane);
    auto* forward = new QShortcut(QKeySequence(Qt::Key_F6), window);
    auto* backward = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
    connect(forward, &QShortcut::activated, this, &PaneCycle::next);
    connect(backward, &QShortcut::activated, this, &PaneCycle::previous);
}

int PaneCycle::currentIndex() const
{
    const QWidget* focus = QApplication::focusWidget();
    for (int i = 0; focus && i < m_panes.size(); ++i) {
        const QWidget* pane = m_panes[i];
        if (pane && (pane == focus || pane->isAncestorOf(focus)))
            return i;
    }
    return -1;
}

void PaneCycle::move(int step)
{
    const int count = int(m_panes.size());
    if (count == 0)
        return;
    const int current = currentIndex();
    int index = current < 0 ? (step > 0 ? 0 : count - 1) : current;
    // Panes that cannot take the focus now (hidden, disabled) are passed over.
    for (int tries = 0; tries < count; ++tries) {
        if (current >= 0 || tries > 0)
            index = (index + step + count) % count;
        QWidget* pane = m_panes[index];
        if (pane && pane->isVisible() && pane->isEnabled()) {
            pane->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}
