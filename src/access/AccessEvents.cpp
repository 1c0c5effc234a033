#include "AccessEvents.h"

#include <QAccessible>

namespace AccessEvents {

namespace {

Watcher& watcher()
{
    static Watcher instance;
    return instance;
}

} // namespace

void send(QAccessibleEvent& event)
{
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
