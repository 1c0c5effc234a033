#include "FocusReport.h"

#include "AccessEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace FocusReport {

void now()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    QAccessibleEvent event(focus, QAccessible::Focus);
    AccessEvents::send(event);
}

void afterCommand(QObject* context)
{
    QTimer::singleShot(0, context, &FocusReport::now);
}

} // namespace FocusReport
