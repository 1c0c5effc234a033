// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Calls are sent
// without waiting for the answer; a desktop without the service shows
// nothing and the program goes on.

#include <QDBusConnection>
#include <QObject>
#include <QString>

class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    // On the session bus, or on the given connection (tests use a bus of
    // their own).
    explicit DesktopNotifier(QObject* parent = nullptr);
    DesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    void notify(const QString& summary, const QString& body);

signals:
    // The service's answer: the notification's id, or why it was not shown.
    void shown(uint id);
    void notShown(const QString& reason);

private:
    QDBusConnection m_bus;
};
