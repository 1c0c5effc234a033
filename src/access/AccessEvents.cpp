// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessEvents.h"

#include "StatusField.h"

#include <QAccessible>
#include <QWidget>

namespace AccessEvents {

namespace {

Watcher& watcher()
{
    // Built at the first call, so it is ready whatever order static objects are initialised in.
    static Watcher instance;
    return instance;
}

// The notification a widget's announcements come in.
constexpr char NoticeName[] = "AccessNotice";

} // namespace

void announce(QWidget* source, const QString& text)
{
    // Direct children only: a notice that belongs to a widget inside source is not taken for its
    // own. Later announcements reuse the one found here.
    auto* notice = source->findChild<TAnnouncement*>(QLatin1String(NoticeName),
                                                     Qt::FindDirectChildrenOnly);
    if (!notice) {
        notice = new TAnnouncement(source);
        notice->setObjectName(QLatin1String(NoticeName));
        notice->show();
    }
    notice->Announce(text);
}

void send(QAccessibleEvent& event)
{
    // The watcher sees the event first, and also when no assistive tool is active.
    if (watcher())
        watcher()(event);
    QAccessible::updateAccessibility(&event);
}

bool listening()
{
    return bool(watcher()) || QAccessible::isActive();
}

void setWatcher(Watcher w)
{
    watcher() = std::move(w);
}

} // namespace AccessEvents
