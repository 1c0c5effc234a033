// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainToolTips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

namespace {

// Answers the tool tip event of a view's viewport itself: it finds the item under the pointer,
// escapes that item's text and shows it.
class PlainToolTipFilter : public QObject
{
public:
    explicit PlainToolTipFilter(QAbstractItemView* view) : QObject(view), m_view(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        // The event's position is relative to the viewport, which is what indexAt expects.
        const QModelIndex index = m_view->indexAt(help->pos());
        const QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text), m_view->viewport(),
                               m_view->visualRect(index));
        // Consumed even when there is no tip; otherwise the view would go on to show the model's
        // text its own way, unescaped.
        return true;
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

namespace PlainToolTips {

void install(QAbstractItemView* view)
{
    view->viewport()->installEventFilter(new PlainToolTipFilter(view));
}

} // namespace PlainToolTips
