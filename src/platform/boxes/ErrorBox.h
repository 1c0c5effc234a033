// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application-level error box: an error that no handler deals with itself
// is shown with the stop icon, the caption "Tarvik 16" and its message followed
// by a full stop, and the program goes on with the next message.
//
// Handlers bound to menu items, keys and port events run through guarded(),
// and the application object catches whatever still escapes an event.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

namespace ErrorBox {

// Shows the box for an error message (without its full stop).
void showError(const QString& message);

// Shows the box for the exception in flight or given.
void showException(const std::exception& error);

// Runs a handler; an exception it raises goes to the error box and stops there.
void guarded(const std::function<void()>& handler);

} // namespace ErrorBox

// The application object of the program: it sets the title and reports errors
// that escape an event handler.
class Tarvik16Application : public QApplication
{
public:
    Tarvik16Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
