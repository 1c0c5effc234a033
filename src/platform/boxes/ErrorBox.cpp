// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorBox.h"

#include "ErrorSink.h"
#include "MessageBox.h"

namespace ErrorBox {

// Turns exceptions into a modal box at two levels: guarded() gives showException() to runGuarded()
// as the sink, and notify() catches what escapes during event delivery, since an exception must
// not travel on through Qt's event loop.
void showError(const QString& message)
{
    MessageBox::show(QApplication::activeWindow(), QMessageBox::Critical,
                     QStringLiteral("Tarvik 16"), message + QLatin1Char('.'));
}

void showException(const std::exception& error)
{
    showError(QString::fromUtf8(error.what()));
}

void guarded(const std::function<void()>& handler)
{
    runGuarded(showException, handler);
}

} // namespace ErrorBox

Tarvik16Application::Tarvik16Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tarvik 16"));
}

bool Tarvik16Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ErrorBox::showException(error);
    } catch (...) {
        ErrorBox::showError(QStringLiteral("Unknown error"));
    }
    // Reached only after an exception; false reports the event as not handled.
    return false;
}
