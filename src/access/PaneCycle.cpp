// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaneCycle.h"

#include "AccessEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

PaneCycle::PaneCycle(QWidget* window, const QList<QWidget*>& panes) : QObject(window)
{
    for (QWidget* pane : panes)
        m_panes.append(pane);
    addKeys(window);
}

void PaneCycle::addKeys(QWidget* window)
{
    if (!window || m_windows.contains(window))
        return;
    m_windows.append(window);
    auto* forward = new QShortcut(QKeySequence(Qt::Key_F6), window);
    auto* backward = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), window);
    connect(forward, &QShortcut::activated, this, &PaneCycle::next);
    connect(backward, &QShortcut::activated, this, &PaneCycle::previous);
}

void PaneCycle::addPane(QWidget* pane)
{
    if (!pane || m_panes.contains(pane))
        return;
    m_panes.append(pane);
    addKeys(pane->window());
}

void PaneCycle::addPanes(std::function<QList<QWidget*>()> panes)
{
    m_more = std::move(panes);
    qApp->installEventFilter(this);
}

bool PaneCycle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && m_more && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        for (QWidget* pane : m_more())
            if (pane && pane->window() == watched)
                addKeys(pane->window());
    }
    return false;
}

QList<QWidget*> PaneCycle::panes() const
{
    QList<QWidget*> all;
    for (const QPointer<QWidget>& pane : m_panes)
        all.append(pane);
    if (m_more)
        all.append(m_more());
    return all;
}

int PaneCycle::currentIndex() const
{
    const QWidget* focus = QApplication::focusWidget();
    const QList<QWidget*> all = panes();
    for (int i = 0; focus && i < all.size(); ++i) {
        const QWidget* pane = all[i];
        if (pane && (pane == focus || pane->isAncestorOf(focus)))
            return i;
    }
    return -1;
}

namespace {

// A screen reader presents a focused terminal by the line at its caret
// alone, not by its name, and not at all when that line is blank (the
// cursor waits on the row below the node's last line). A terminal pane
// reached with F6 is therefore named, with its caret line, once its focus
// is reported.
void announceTerminal(QWidget* pane)
{
    if (!AccessEvents::listening())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(pane);
    if (!iface || iface->role() != QAccessible::Terminal)
        return;
    QString line;
    if (QAccessibleTextInterface* text = iface->textInterface()) {
        int start = 0;
        int end = 0;
        line = text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end)
                   .trimmed();
    }
    const QString name = iface->text(QAccessible::Name);
    AccessEvents::announce(pane, name + QStringLiteral(", ") +
                                     (line.isEmpty() ? QStringLiteral("blank") : line));
}

} // namespace

void PaneCycle::move(int step)
{
    const QList<QWidget*> all = panes();
    const int count = int(all.size());
    if (count == 0)
        return;
    const int current = currentIndex();
    int index = current < 0 ? (step > 0 ? 0 : count - 1) : current;
    // Panes that cannot take the focus now (hidden, disabled) are passed over.
    for (int tries = 0; tries < count; ++tries) {
        if (current >= 0 || tries > 0)
            index = (index + step + count) % count;
        QWidget* pane = all[index];
        if (pane && pane->isVisible() && pane->isEnabled()) {
            QWidget* window = pane->window();
            if (!window->isActiveWindow()) {
                window->raise();
                window->activateWindow();
            }
            pane->setFocus(Qt::ShortcutFocusReason);
            announceTerminal(pane);
            return;
        }
    }
}
