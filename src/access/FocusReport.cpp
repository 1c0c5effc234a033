// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusReport.h"

#include "AccessEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

namespace FocusReport {

namespace {

void report(QWidget* focus)
{
    QAccessibleEvent event(focus, QAccessible::Focus);
    AccessEvents::send(event);
}

// A command's dialog has just closed and the window is not active again
// yet: the focus is told once it comes back (once, however many commands
// ended meanwhile).
void reportWhenFocusComes()
{
    static QMetaObject::Connection waiting;
    if (waiting)
        return;
    waiting = QObject::connect(qApp, &QApplication::focusChanged, qApp,
                               [](QWidget*, QWidget* focus) {
                                   if (!focus)
                                       return;
                                   QObject::disconnect(waiting);
                                   waiting = {};
                                   report(focus);
                               });
}

} // namespace

void now()
{
    if (QWidget* focus = QApplication::focusWidget())
        report(focus);
    else
        reportWhenFocusComes();
}

namespace {

// Gives the focus back to `home` when the menu bar holds it.
void takeBackFromMenuBar(QWidget* home)
{
    QWidget* focus = QApplication::focusWidget();
    if (auto* bar = qobject_cast<QMenuBar*>(focus)) {
        // Escape is how the operator leaves the menu bar: it gives the focus
        // back to where it was.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &escape);
        focus = QApplication::focusWidget();
    }
    if ((!focus || qobject_cast<QMenuBar*>(focus)) && home->window()->isActiveWindow())
        home->setFocus(Qt::OtherFocusReason);
}

// A command chosen with Alt and its letter runs while Alt is still down; the
// menu bar may take the keyboard when Alt comes up (which may come late: a
// screen reader sees every key before the program does). This waits for Alt
// to come up and then gives the focus back if the menu bar took it. Any
// other key ends the wait at once: the next Alt and its letter (Alt+F) are
// the operator's next command, and the menu bar that takes the keyboard for
// them keeps it. (Those keys reach the window as a shortcut, never as a key
// press, so the wait looks at the shortcut check every key goes through.)
class AltReleaseWatch : public QObject
{
public:
    explicit AltReleaseWatch(QWidget* home) : QObject(home), m_home(home)
    {
        qApp->installEventFilter(this);
    }
    ~AltReleaseWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (m_done)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
                finish();
            break;
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
                finish();
                // The menu bar handles the release after this filter.
                QTimer::singleShot(0, m_home, [home = m_home] {
                    takeBackFromMenuBar(home);
                    now();
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void finish()
    {
        m_done = true;
        deleteLater();
    }

    QWidget* m_home;
    bool m_done = false;
};

} // namespace

void afterCommand(QWidget* home)
{
    // The key event that chose the command is the one being handled now.
    if (QGuiApplication::keyboardModifiers() & Qt::AltModifier)
        new AltReleaseWatch(home);
    QTimer::singleShot(0, home, [home] {
        takeBackFromMenuBar(home);
        now();
    });
}

} // namespace FocusReport
