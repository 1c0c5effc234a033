// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM and SIGHUP, what a desktop sends its programs when the operator
// logs out (and a terminal when it closes), and SIGINT (Ctrl+C in the
// terminal that started the program) close the main window as File, Exit
// does: the port is closed and the settings are written. A dialog or message
// box that is open is closed first, as its Cancel would. So does the
// application's quit, when the event loop ends with the main window still
// open.
//
// Nobody may be there to answer a box: a window that implements
// SignalledClose is closed through closeForSignal(), and the main window then
// ends after one failed save instead of asking (the reason goes to the
// standard error).
//
// The signal handler only writes a byte into a pipe; the window is closed from
// the event loop, which watches the pipe.

#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QWidget;

// A window whose close asks the operator where it cannot go on.
class SignalledClose
{
public:
    // Closes the window, and never waits for an answer.
    virtual void closeForSignal() = 0;

protected:
    ~SignalledClose() = default;
};

class QuitSignals : public QObject
{
public:
    // Catches the signals for the life of the object (one at a time), then
    // puts back the handlers that were there before.
    explicit QuitSignals(QWidget& mainWindow, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

private:
    void signalArrived();
    void closeMainWindow();
    void closeWindow();

    QPointer<QWidget> m_window;
    QSocketNotifier* m_notifier = nullptr;
    // The popup or modal window last closed on the way to the main window.
    QPointer<QWidget> m_inTheWay;
};
