// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records what the program itself tells assistive tools while the recorder
// lives (the events it sends through AccessEvents), as a screen reader
// would receive them. A test that uses it links t16_access.
#include "AccessEvents.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class AccessibleEvents
{
public:
    struct Event
    {
        QPointer<QObject> object;
        QAccessible::Event type;
        QString removed;  // the text a text change took away
        QString inserted; // and the text it put in
        QString notice;   // what a notification shown said
    };

    AccessibleEvents()
    {
        AccessEvents::setWatcher([this](QAccessibleEvent& event) {
            Event e{event.object(), event.type(), {}, {}, {}};
            QAccessibleInterface* iface = event.accessibleInterface();
            if (event.type() == QAccessible::ObjectShow && iface &&
                iface->role() == QAccessible::Notification)
                e.notice = iface->text(QAccessible::Name);
            if (event.type() == QAccessible::TextUpdated) {
                const auto& update = static_cast<const QAccessibleTextUpdateEvent&>(event);
                e.removed = update.textRemoved();
                e.inserted = update.textInserted();
            }
            events.push_back(e);
        });
    }
    ~AccessibleEvents() { AccessEvents::setWatcher({}); }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    std::vector<Event> events;

    std::vector<Event> of(QAccessible::Event type) const
    {
        std::vector<Event> found;
        for (const Event& e : events)
            if (e.type == type)
                found.push_back(e);
        return found;
    }
    // What the notifications shown said, in order (what a screen reader
    // speaks wherever the focus is).
    QStringList announced() const
    {
        QStringList said;
        for (const Event& e : of(QAccessible::ObjectShow))
            if (!e.notice.isEmpty())
                said << e.notice;
        return said;
    }
    // The object of the last focus event, null when there was none.
    QObject* lastFocus() const
    {
        const std::vector<Event> focus = of(QAccessible::Focus);
        return focus.empty() ? nullptr : focus.back().object.data();
    }
};
