// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessEvents.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace AccessEvents {

namespace {

Watcher& watcher()
{
    static Watcher instance;
    return instance;
}

// The notification a widget's announcements come in.
constexpr char NoticeName[] = "AccessNotice";

QAccessibleInterface* noticeFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->objectName() == QLatin1String(NoticeName))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

void announce(QWidget* source, const QString& text)
{
    static const bool installed = [] {
        QAccessible::installFactory(noticeFactory);
        return true;
    }();
    Q_UNUSED(installed);
    auto* notice =
        source->findChild<QWidget*>(QLatin1String(NoticeName), Qt::FindDirectChildrenOnly);
    if (!notice) {
        notice = new QWidget(source);
        notice->setObjectName(QLatin1String(NoticeName));
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->resize(0, 0);
        notice->show();
    }
    notice->setAccessibleName(text);
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    send(shown);
}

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
